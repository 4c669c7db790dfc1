// typeid and dynamic_cast through the virtual-table header of a
// polymorphic object: its dynamic type at -8, the offset to the complete
// object at -4.
#include "cxxrt/framed.h"
#include "cxxrt/throwing.h"
#include "cxxrt/type_records.h"

namespace {

struct TableHeader {
    const type_info *type;
    int32_t offset_to_complete_object;
};

const TableHeader &table_header(const void *object, int table_offset) {
    const char *table = *(const char *const *)((const char *)object + table_offset);
    return *(const TableHeader *)(table - sizeof(TableHeader));
}

const type_info unknown_dynamic_type = {"???", nullptr};

bool same_name(const type_info *a, const type_info *b) { return *a == *b; }

// Walks D's base list for the target; the position of the operand's
// sub-object (-delta) picks the group entry, and the source's name the pair
// inside it. Returns the target's offset in the complete object, or false.
bool find_base(const type_info &dynamic_type, const type_info *target, const type_info *source, int32_t position,
               int32_t *offset) {
    const uint32_t *entry = (const uint32_t *)dynamic_type.__base_list;
    if (!entry) return false;
    while (entry[0]) {
        const type_info *type = (const type_info *)entry[0];
        uint32_t field = entry[1];
        if (!(field & kGroupEntry)) {
            if (same_name(type, target)) {
                *offset = (int32_t)field;
                return true;
            }
            entry += 2;
            continue;
        }
        int32_t group_position = (int32_t)(field & ~kGroupEntry);
        uint32_t pairs = entry[2];
        const uint32_t *pair = entry + 3;
        if (group_position == position && same_name(type, target)) {
            for (uint32_t i = 0; i < pairs; i++, pair += 2) {
                if ((int32_t)pair[1] == position && same_name((const type_info *)pair[0], source)) {
                    *offset = (int32_t)pair[1];
                    return true;
                }
            }
            return false;
        }
        entry = pair + 2 * pairs;
    }
    return false;
}

}  // namespace

extern "C" {

FRAMED const type_info *__get_typeid(const void *object, int table_offset) {
    KEEP_FRAME();
    if (!object) throw_bad_typeid();
    const type_info *type = table_header(object, table_offset).type;
    return type ? type : &unknown_dynamic_type;
}

FRAMED void *__dynamic_cast(void *object, int table_offset, const type_info *target, const type_info *source,
                            short reference) {
    KEEP_FRAME();
    if (!object) return nullptr;
    const TableHeader &header = table_header(object, table_offset);
    if (header.type) {
        char *complete = (char *)object + header.offset_to_complete_object;
        int32_t position = -header.offset_to_complete_object;
        if (!target || same_name(header.type, target)) return complete;
        int32_t offset;
        if (find_base(*header.type, target, source, position, &offset)) return complete + offset;
    }
    if (reference) throw_bad_cast();
    return nullptr;
}

}  // extern "C"
