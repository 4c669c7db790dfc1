// type_info base lists: plain entries, and group entries (offset with its
// top bit set, then a count and that many type and offset pairs).
#pragma once
#include <stdint.h>
#include <typeinfo>

struct PlainBaseEntry {
    const type_info *type;
    int32_t offset;
};
static_assert(sizeof(PlainBaseEntry) == 8);

constexpr uint32_t kGroupEntry = 0x80000000;
