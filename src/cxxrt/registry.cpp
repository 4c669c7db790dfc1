// The registry of the images' exception tables and the lookup of a return
// address in it.
#include "cxxrt/engine.h"
#include "cxxrt/handlers.h"

namespace {

// Ordered by each table's first function start, highest first. No lock:
// images register and withdraw while they are initialised and terminated.
eh::TableDescriptor *registry_head = nullptr;

uint32_t first_start(const eh::TableDescriptor *descriptor) { return descriptor->start[0].start; }

uint32_t entry_count(const eh::TableDescriptor *descriptor) {
    // Entries run from start up to the end marker: a 24-byte span gives 3 entries. An empty table
    // makes first_start read the marker itself.
    return (uint32_t)((const char *)descriptor->end - (const char *)descriptor->start) / sizeof(eh::FunctionEntry);
}

// Binary search where entry i covers [its start, the next entry's start).
const eh::FunctionEntry *find_function(const eh::TableDescriptor *descriptor, uint32_t address) {
    const eh::FunctionEntry *entries = descriptor->start;
    int32_t low = 0, high = (int32_t)entry_count(descriptor) - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        uint32_t start = entries[middle].start;
        // The next entry's start, or the end marker after the last entry.
        uint32_t end = entries[middle + 1].start;
        if (start <= address && address < end) return &entries[middle];
        if (start < address) low = middle + 1;
        else high = middle - 1;
    }
    return nullptr;
}

// Decodes one call-site delta: 1, 2 or 4 bytes.
int32_t read_delta(const uint8_t *&at) {
    // Each byte gives 7 bits, its top bit says more follows; the third part is a signed 16-bit
    // word above bit 14. For example, 0x85 0x01 gives 5 | 1 << 7 = 133.
    uint8_t first = *at++;
    int32_t delta = first & 0x7F;
    if (!(first & 0x80)) return delta;
    uint8_t second = *at++;
    delta |= (second & 0x7F) << 7;
    if (!(second & 0x80)) return delta;
    int16_t high = (int16_t)eh::read16(at);
    at += 2;
    return delta + (int32_t)((uint32_t)(int32_t)high << 14);
}

}  // namespace

namespace eh {

Lookup lookup(uint32_t return_address) {
    const TableDescriptor *descriptor = registry_head;
    while (descriptor && first_start(descriptor) > return_address) descriptor = descriptor->next;
    if (!descriptor) return {nullptr, nullptr};
    const FunctionEntry *function = find_function(descriptor, return_address);
    if (!function) return {nullptr, nullptr};

    const uint8_t *record = (const uint8_t *)(function->start + function->record_offset);
    // Unknown flag bits mark code with no description, so the throw ends in terminate.
    if (record[0] & ~kKnownFlags) return {nullptr, nullptr};
    if (record[0] & kNoCallSites) return {record, nullptr};
    uint32_t action_area = function->start + read32(record + kRecordActionOffset);
    uint16_t sites = read16(record + kRecordCallSiteCount);
    const uint8_t *at = record + kRecordCallSites;
    // Sites are matched exactly by their return address's distance from the start: deltas 10 and 7
    // give sites at 10 and 17.
    uint32_t wanted = return_address - function->start;
    uint32_t offset = 0;
    for (uint16_t site = 0; site < sites; site++) {
        offset += (uint32_t)read_delta(at);
        uint16_t first_action = read16(at);
        at += 2;
        if (offset == wanted) return {record, (const uint8_t *)(action_area + first_action)};
    }
    // No site matches: the record is known but has no actions, so the walk passes to the caller.
    return {record, nullptr};
}

}  // namespace eh

extern "C" {

void _RegisterExceptionTables(void *image_descriptor) {
    auto *descriptor = (eh::TableDescriptor *)image_descriptor;
    eh::TableDescriptor **link = &registry_head;
    while (*link && first_start(*link) > first_start(descriptor)) link = &(*link)->next;
    descriptor->next = *link;
    *link = descriptor;
}

void _UnRegisterExceptionTables(void *image_descriptor) {
    auto *descriptor = (eh::TableDescriptor *)image_descriptor;
    for (eh::TableDescriptor **link = &registry_head; *link; link = &(*link)->next) {
        if (*link == descriptor) {
            *link = descriptor->next;
            descriptor->next = nullptr;
            return;
        }
    }
    // Withdrawing a table that was never registered ends the program.
    eh::terminate_from_engine();
}

}  // extern "C"
