// Type strings: "!name!offset!base!offset!..." for a class and its bases
// ('*' first for a pointer to one), any other type as a whole string. A
// catch clause or specification is matched by its leading character, its
// name and the '!' after the name.
#include "cxxrt/engine.h"

namespace eh {
namespace {

bool is_class_or_pointer(char lead) { return lead == '!' || lead == '*'; }

// The decimal offset field that starts at `at` (empty means 0).
int32_t read_offset(const char *at) {
    int32_t value = 0;
    while (*at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
    return value;
}

// Whether the entry's name and its closing '!' equal `wanted`'s text up to
// and including its own closing '!'.
bool entry_name_equals(const char *entry, const char *wanted) {
    while (*entry == *wanted && *entry != '!' && *entry) entry++, wanted++;
    return *entry == '!' && *wanted == '!';
}

// The next entry after `entry` (past its name and its offset field), or
// null at the end of the string.
const char *next_entry(const char *entry) {
    while (*entry && *entry != '!') entry++;
    if (!*entry) return nullptr;
    entry++;
    while (*entry && *entry != '!') entry++;
    if (!*entry) return nullptr;
    entry++;
    return *entry ? entry : nullptr;
}

bool strings_equal(const char *a, const char *b) {
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

}  // namespace

bool type_matches(const char *thrown, const char *caught, int32_t *adjustment) {
    *adjustment = 0;
    if (!caught) return true;
    if (!thrown) return false;
    if (!is_class_or_pointer(thrown[0])) return strings_equal(thrown, caught);
    if (caught[0] != thrown[0]) return false;
    for (const char *entry = thrown + 1; entry; entry = next_entry(entry)) {
        if (entry_name_equals(entry, caught + 1)) {
            const char *name_end = entry;
            while (*name_end != '!') name_end++;
            *adjustment = read_offset(name_end + 1);
            return true;
        }
    }
    return false;
}

bool specification_allows(const uint8_t *action, const char *thrown) {
    uint16_t count = read16(action + 2);
    const uint8_t *types = action + 12;
    for (uint16_t i = 0; i < count; i++) {
        int32_t adjustment;
        if (type_matches(thrown, (const char *)read32(types + 4 * i), &adjustment)) return true;
    }
    return false;
}

}  // namespace eh
