// How the unwinder finds the frame tables of the code at an address: the
// image that holds the address is found among the team's images (the
// kernel's image records), and its program headers give the sorted frame
// index (the PT_GNU_EH_FRAME segment) and its data base (the global offset
// table). Add-ons loaded later are found the same way.
//
// The wrappers link every image with its ELF header at the start of its
// text segment, which is what makes the headers findable from the image
// record; an image laid out otherwise is not described (the unwinder then
// treats its frames as the end of the stack).
//
// The images of the program's batch (the program and the libraries it was
// linked with) stay until the team ends: their answers are kept in a list
// that is only ever appended to and is read without a lock or a kernel
// call. Answers for add-ons are cached by the kernel's area of the address,
// asked for at every lookup: area ids are never reused, so a cached answer
// can never describe an add-on that was unloaded and replaced by another
// at the same place.
#include "lock.h"
#include <string.h>

namespace {

// The record the unwinder passes in (88 bytes).
struct FoundObject {
    uint64_t flags;
    void *map_start;
    void *map_end;
    void *link_map;
    const void *eh_frame;
    const void *eh_data_base;
    uint32_t padding;
    uint64_t reserved[7];
};
static_assert(sizeof(FoundObject) == 88);
static_assert(__builtin_offsetof(FoundObject, eh_frame) == 20);
static_assert(__builtin_offsetof(FoundObject, eh_data_base) == 24);

struct ElfHeader {
    unsigned char ident[16];
    uint16_t type, machine;
    uint32_t version, entry, program_headers, section_headers, flags;
    uint16_t header_size, program_header_size, program_header_count;
    uint16_t section_header_size, section_header_count, section_names;
};
static_assert(sizeof(ElfHeader) == 52);

struct ProgramHeader {
    uint32_t type, offset, address, physical_address, file_size, memory_size, flags, align;
};
static_assert(sizeof(ProgramHeader) == 32);

struct DynamicEntry {
    int32_t tag;
    uint32_t value;
};

constexpr uint32_t pt_load = 1, pt_dynamic = 2, pt_eh_frame = 0x6474E550;
constexpr int32_t dt_null = 0, dt_pltgot = 3;
constexpr uint32_t max_program_headers = 64;

struct FrameSource {
    area_ident area;
    uint32_t start, end;
    const void *eh_frame;
    const void *data_base;
};

constexpr int32_t program_batch = 1;
constexpr int lasting_limit = 32;
constexpr int cache_size = 16;
cxxsupport::Lock cache_lock;
// Entries are complete before the count that publishes them grows.
FrameSource lasting[lasting_limit];
int lasting_count;
FrameSource cache[cache_size];
int next_slot;

// The global offset table of an image, from its dynamic section.
const void *data_base_of(const ProgramHeader &dynamic, uint32_t bias) {
    auto *entry = (const DynamicEntry *)(dynamic.address + bias);
    for (uint32_t i = 0; i < dynamic.memory_size / sizeof(DynamicEntry) && entry[i].tag != dt_null; i++)
        if (entry[i].tag == dt_pltgot) return (const void *)(entry[i].value + bias);
    return nullptr;
}

bool is_elf_header(const ElfHeader &header, uint32_t text_size) {
    return memcmp(header.ident, "\177ELF\1\1", 6) == 0 && header.program_header_size == sizeof(ProgramHeader) &&
           header.program_header_count && header.program_header_count <= max_program_headers &&
           header.program_headers + header.program_header_count * sizeof(ProgramHeader) <= text_size;
}

// Reads the headers found at the start of an image's text.
bool describe(const image_info &image, FrameSource &source) {
    if ((uint32_t)image.text_size < sizeof(ElfHeader)) return false;
    auto &header = *(const ElfHeader *)image.text;
    if (!is_elf_header(header, (uint32_t)image.text_size)) return false;
    auto *headers = (const ProgramHeader *)(image.text + header.program_headers);
    const ProgramHeader *first_load = nullptr, *eh_frame = nullptr, *dynamic = nullptr;
    for (uint32_t i = 0; i < header.program_header_count; i++) {
        if (headers[i].type == pt_load && !first_load) first_load = &headers[i];
        if (headers[i].type == pt_eh_frame) eh_frame = &headers[i];
        if (headers[i].type == pt_dynamic) dynamic = &headers[i];
    }
    // The header must be the start of the first loaded segment.
    if (!first_load || first_load->offset != 0 || !eh_frame) return false;
    uint32_t bias = image.text - first_load->address;
    source.start = image.text;
    source.end = image.text + (uint32_t)image.text_size;
    source.eh_frame = (const void *)(eh_frame->address + bias);
    source.data_base = dynamic ? data_base_of(*dynamic, bias) : nullptr;
    return true;
}

// The image holding `address`; `lasting` tells whether it stays for good.
bool find_source(uint32_t address, area_ident area, FrameSource &source, bool &lasting) {
    image_info image;
    int32_t cookie = 0;
    while (_get_next_image_info(0, &cookie, &image, sizeof image) == 0) {
        if (address - image.text >= (uint32_t)image.text_size) continue;
        if (!describe(image, source)) return false;
        source.area = area;
        lasting = image.batch == program_batch;
        return true;
    }
    return false;
}

bool lasting_source(uint32_t address, FrameSource &source) {
    int count = __atomic_load_n(&lasting_count, __ATOMIC_ACQUIRE);
    for (int i = 0; i < count; i++) {
        if (address - lasting[i].start >= lasting[i].end - lasting[i].start) continue;
        source = lasting[i];
        return true;
    }
    return false;
}

// With the lock held.
void remember(const FrameSource &source, bool lasting_image) {
    if (lasting_image && lasting_count < lasting_limit) {
        lasting[lasting_count] = source;
        __atomic_store_n(&lasting_count, lasting_count + 1, __ATOMIC_RELEASE);
        return;
    }
    cache[next_slot] = source;
    next_slot = (next_slot + 1) % cache_size;
}

bool cached_source(area_ident area, FrameSource &source) {
    for (const FrameSource &entry : cache) {
        if (entry.area != area) continue;
        source = entry;
        return true;
    }
    return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int _dl_find_object(void *pc, FoundObject *result) {
    uint32_t address = (uint32_t)pc;
    FrameSource source;
    if (!lasting_source(address, source)) {
        area_ident area = area_for(pc);
        if (area < 0) return -1;
        cxxsupport::Holder holder(cache_lock);
        if (!lasting_source(address, source) && !cached_source(area, source)) {
            bool lasting_image = false;
            if (!find_source(address, area, source, lasting_image)) return -1;
            remember(source, lasting_image);
        }
    }
    memset(result, 0, sizeof *result);
    result->map_start = (void *)source.start;
    result->map_end = (void *)source.end;
    result->eh_frame = source.eh_frame;
    result->eh_data_base = source.data_base;
    return 0;
}
