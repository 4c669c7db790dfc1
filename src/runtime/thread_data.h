// The thread data block: a 1024-byte region on each thread's stack whose
// last 8 bytes are its header, holding tagged entries packed from its start.
#pragma once
#include <stdint.h>

namespace thread_data {

constexpr uint32_t magic = 0x21544421;  // "!DT!" in memory order
constexpr uint16_t block_size = 1024;

struct BlockHeader {
    uint32_t magic;
    uint16_t capacity;  // bytes from the start of the entries to the header's end
    uint16_t used;      // bytes of entries so far
};
static_assert(sizeof(BlockHeader) == 8);

struct EntryHeader {
    int32_t tag;
    int32_t size;  // the whole entry, these 8 bytes included; a multiple of 4
};
static_assert(sizeof(EntryHeader) == 8);

constexpr BlockHeader header_template = {magic, block_size, 0};

// Reserved tags.
constexpr int32_t errno_tag = 0x72726E6F;          // 'rrno'
constexpr int32_t exit_callbacks_tag = 0x74646362;  // 'tdcb'

// The data of the entry with `tag` in the block whose header ends at
// `header_end`; null, without a message, when there is no block there or
// no such entry.
void *quiet_find(uint32_t header_end, int32_t tag);

}  // namespace thread_data
