// One entry per call, stored in the stream's own entry buffer. The entries
// come from the stream's read-ahead, which one kernel call refills with as
// many entries as fit: a kernel call costs far more than copying an entry.
// The end of the directory is a null result with errno untouched.
#include "kernel/syscalls.h"
#include "posix/directory_stream.h"
#include "string/word_moves.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdint.h>

namespace {

constexpr uint32_t entry_header_size = offsetof(struct dirent, d_name) + 1;

// The number of entries read ahead: 0 at the end, negative: the kernel's code.
int32_t refill(directory_stream::Stream &stream) {
    directory_stream::drop_read_ahead(stream);
    int32_t result = _kreaddir_(stream.record.fd, (struct dirent *)stream.read_ahead,
                                sizeof stream.read_ahead, INT32_MAX);
    if (result > 0) stream.remaining = (uint32_t)result;
    return result;
}

// The kernel's records are whole words long: copied here a word at a time,
// a call less per entry than memcpy.
inline void copy_record(void *to, const void *from, uint32_t length) {
    auto *out = (unsigned char *)to;
    auto *in = (const unsigned char *)from;
    word_moves::copy_forward(out, in, length / 4);
}

// Hands out the next entry read ahead; null when there is none or it is
// not a record the kernel writes (then nothing after it can be trusted).
// No call, so the common case needs nothing of the library's globals.
inline struct dirent *next_read_ahead(DIR *directory) {
    directory_stream::Stream &stream = directory_stream::of(directory);
    if (stream.remaining == 0) return nullptr;
    auto *entry = (const struct dirent *)(stream.read_ahead + stream.next);
    uint32_t length = entry->d_reclen;
    if (length < entry_header_size || length > sizeof directory->ent || length % 4 != 0 ||
        stream.next + length > sizeof stream.read_ahead)
        return nullptr;
    copy_record(&directory->ent, entry, length);
    stream.next += length;
    stream.remaining--;
    return &directory->ent;
}

// Everything else: a null stream, refilling the read-ahead, failures.
__attribute__((noinline)) struct dirent *read_slowly(DIR *directory) {
    if (!directory) {
        posix_edge::fail_with(ERR_FILE_ERROR);
        return nullptr;
    }
    directory_stream::Stream &stream = directory_stream::of(directory);
    if (stream.remaining == 0) {
        int32_t result = refill(stream);
        if (result < 0) posix_edge::fail_with(result);
        if (result <= 0) return nullptr;
        if (struct dirent *entry = next_read_ahead(directory)) return entry;
    }
    // Not a record the kernel writes: nothing after it can be trusted.
    directory_stream::drop_read_ahead(stream);
    posix_edge::fail_with(ERR_BAD_VALUE);
    return nullptr;
}

}  // namespace

extern "C" struct dirent *readdir(DIR *directory) {
    if (directory)
        if (struct dirent *entry = next_read_ahead(directory)) return entry;
    return read_slowly(directory);
}
