// One entry per call, stored in the stream's own entry buffer. The entries
// come from the stream's read-ahead, which one kernel call refills with as
// many entries as fit: a kernel call costs far more than copying an entry.
// The end of the directory is a null result with errno untouched.
#include "kernel/syscalls.h"
#include "posix/directory_stream.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdint.h>

namespace {

constexpr uint32_t shortest_record = (offsetof(struct dirent, d_name) + 2 + 3) & ~3u;
constexpr uint32_t longest_record = sizeof(struct dirent);
static_assert(shortest_record >= 24 + 4, "a record is longer than the part always copied");

// Eight bytes at a time: the emulator moves them through a vector register
// as plainly as a word, where a sixteen-byte load costs it several times
// as much. A double in a vector register is moved bit for bit (the x87
// unit would quiet a signalling NaN's pattern).
#ifndef __SSE2_MATH__
#error "records are moved as doubles in vector registers"
#endif
typedef double Eight __attribute__((may_alias, aligned(1)));
inline void move_eight(unsigned char *to, const unsigned char *from) { *(Eight *)to = *(const Eight *)from; }

// The pieces between the first 24 and the last eight bytes of a record
// longer than 32 bytes.
__attribute__((noinline)) void copy_middle(unsigned char *out, const unsigned char *in, uint32_t length) {
    for (uint32_t at = 24; at < length - 8; at += 8) move_eight(out + at, in + at);
}

// Copies a record of `length` bytes (shortest_record up to longest_record)
// eight bytes at a time: the first 24 and the last eight bytes, which are
// the whole of most records, then the pieces between them, so nothing past
// `length` is written.
inline void copy_record(void *to, const void *from, uint32_t length) {
    auto *out = (unsigned char *)to;
    auto *in = (const unsigned char *)from;
    move_eight(out, in);
    move_eight(out + 8, in + 8);
    move_eight(out + 16, in + 16);
    move_eight(out + length - 8, in + length - 8);
    if (__builtin_expect(length > 32, 0)) copy_middle(out, in, length);
}

// Hands out the next entry read ahead; null when there is none (remaining
// is then negative) or it is not a record the kernel writes (then nothing
// after it can be trusted). No call, so the common case needs nothing of
// the library's globals.
inline struct dirent *next_read_ahead(DIR *directory) {
    directory_stream::Stream &stream = directory_stream::of(directory);
    if (--stream.remaining < 0) return nullptr;
    const uint8_t *entry = stream.read_ahead + stream.next;
    uint32_t length = ((const struct dirent *)entry)->d_reclen;
    if (length < shortest_record || length > longest_record || stream.next + length > sizeof stream.read_ahead)
        return nullptr;
    stream.next += length;
    copy_record(&directory->ent, entry, length);
    return &directory->ent;
}

// The number of entries read ahead: 0 at the end, negative: the kernel's code.
int32_t refill(directory_stream::Stream &stream) {
    directory_stream::drop_read_ahead(stream);
    int32_t result = _kreaddir_(stream.record.fd, (struct dirent *)stream.read_ahead,
                                sizeof stream.read_ahead, INT32_MAX);
    if (result > 0) stream.remaining = result;
    return result;
}

// Everything else: a null stream, refilling the read-ahead, failures.
__attribute__((noinline)) struct dirent *read_slowly(DIR *directory) {
    if (!directory) {
        posix_edge::fail_with(ERR_FILE_ERROR);
        return nullptr;
    }
    directory_stream::Stream &stream = directory_stream::of(directory);
    if (stream.remaining < 0) {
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
