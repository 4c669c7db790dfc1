// A directory stream as opendir makes it: the caller's record (the kernel's
// descriptor and the buffer of the latest entry), followed by room of the
// library's own into which entries are read ahead, many per kernel call.
// readdir copies one entry at a time from there into the record's buffer,
// so the caller sees exactly one entry there, valid until the next read.
#pragma once
#include <dirent.h>
#include <stddef.h>
#include <stdint.h>

namespace directory_stream {

constexpr size_t read_ahead_size = 8192;

struct Stream {
    DIR record;          // what the caller holds; first, so a DIR * is a Stream *
    uint32_t next;       // offset of the next entry not yet handed out
    int32_t remaining;   // entries read ahead and not yet handed out
    alignas(16) uint8_t read_ahead[read_ahead_size];
    // Behind the room: a record's worth of bytes, so that looking at the
    // length of an entry the count promises never reads outside the
    // stream, even when the room's records are not what the kernel wrote.
    uint8_t guard[sizeof(struct dirent)];
};
static_assert(offsetof(Stream, record) == 0, "a stream starts with the caller's record");

inline Stream &of(DIR *record) { return *reinterpret_cast<Stream *>(record); }

// Entries read ahead and not handed out are dropped (rewinding, a failure).
inline void drop_read_ahead(Stream &stream) {
    stream.next = 0;
    stream.remaining = 0;
}

}  // namespace directory_stream
