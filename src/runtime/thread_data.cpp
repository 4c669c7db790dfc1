// Finding the calling thread's data block and its tagged entries.
#include "runtime/thread_data.h"
#include "kernel/syscalls.h"
#include <native.h>
#include <string.h>

extern "C" {
extern int32_t __main_thread_id;
extern int32_t _data_offset_main_;
extern int32_t _data_offset_thread_;
int _sPrintf(const char *format, ...);
}

namespace {

using thread_data::BlockHeader;
using thread_data::EntryHeader;

// The block's header ends a fixed distance below the caller's stack top: _data_offset_main_ for
// the main thread, _data_offset_thread_ for any other. A failed stack query or a wrong magic
// prints a message and gives null.
BlockHeader *find_block() {
    thread_ident caller = find_thread(nullptr);
    uint32_t stacks[4];
    if (_kget_thread_stacks_(caller, stacks) < 0) {
        _sPrintf("get_thread_stacks failed\n");
        return nullptr;
    }
    uint32_t offset = caller == __main_thread_id ? _data_offset_main_ : _data_offset_thread_;
    uint32_t header_end = stacks[3] - offset;
    auto *header = (BlockHeader *)(header_end - sizeof(BlockHeader));
    if (header->magic != thread_data::magic) {
        _sPrintf("top: 0x%x, magic_addr: 0x%x\n", header_end, (uint32_t)header);
        _sPrintf("magic not found: read 0x%x instead\n", header->magic);
        return nullptr;
    }
    return header;
}

// The entries begin capacity bytes before the header's end, so with the template's 1024 they begin
// at the block's first byte.
unsigned char *entries_of(BlockHeader *header) {
    return (unsigned char *)header + sizeof(BlockHeader) - header->capacity;
}

// The walk steps from entry to entry by each entry's size until it reaches used bytes, and the
// first entry with the tag wins.
EntryHeader *lookup(BlockHeader *header, int32_t tag) {
    unsigned char *start = entries_of(header);
    for (unsigned char *position = start; position < start + header->used;) {
        auto *entry = (EntryHeader *)position;
        if (entry->tag == tag) return entry;
        if (entry->size <= 0) break;  // a damaged block ends the walk
        position += entry->size;
    }
    return nullptr;
}

}  // namespace

// Finds the block from a known header end, so it makes no kernel call and prints nothing, unlike
// find_block.
void *thread_data::quiet_find(uint32_t header_end, int32_t tag) {
    auto *header = (BlockHeader *)(header_end - sizeof(BlockHeader));
    if (header->magic != thread_data::magic) return nullptr;
    EntryHeader *entry = lookup(header, tag);
    return entry ? entry + 1 : nullptr;
}

extern "C" {

void *_thread_find_data(int32_t tag) {
    BlockHeader *header = find_block();
    if (!header) return nullptr;
    EntryHeader *entry = lookup(header, tag);
    return entry ? entry + 1 : nullptr;
}

void *_thread_data_init(int32_t tag, int32_t length, const void *initial) {
    BlockHeader *header = find_block();
    if (!header) {
        _sPrintf("thread_alloc_data: bottom is NULL\n");
        return nullptr;
    }
    // A tag that already has an entry gets that entry back as it is: length and initial are
    // ignored, and nothing is copied again.
    if (EntryHeader *existing = lookup(header, tag)) return existing + 1;
    // Only the low 16 bits of length count.
    uint32_t data_length = (uint32_t)length & 0xFFFF;
    // The size is the 8-byte entry header plus the data, rounded up to a multiple of 4: a length
    // of 5 gives (5 + 11) & ~3 = 16.
    uint32_t size = (data_length + 11) & ~3u;
    // The entries may use capacity minus the header's 8 bytes: 1016 bytes of a 1024-byte block.
    if (header->used + size > (uint32_t)header->capacity - sizeof(BlockHeader)) {
        _sPrintf("out of space: %d %d %d\n", header->used, length, header->capacity);
        return nullptr;
    }
    auto *entry = (EntryHeader *)(entries_of(header) + header->used);
    header->used = (uint16_t)(header->used + size);
    entry->tag = tag;
    entry->size = (int32_t)size;
    // Only data_length bytes are written, so the rounding bytes are left as they were.
    if (initial) memcpy(entry + 1, initial, data_length);
    else memset(entry + 1, 0, data_length);
    return entry + 1;
}

// Creates a zero-filled entry, or returns the one the tag already has.
void *_thread_data(int32_t tag, int32_t length) { return _thread_data_init(tag, length, nullptr); }

}  // extern "C"
