// One entry per call, stored in the stream's own entry buffer. The entries
// come from the stream's read-ahead, which one kernel call refills with as
// many entries as fit: a kernel call costs far more than copying an entry.
// The end of the directory is a null result with errno untouched.
#include "kernel/syscalls.h"
#include "posix/directory_stream.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdint.h>
#include <string.h>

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

}  // namespace

extern "C" struct dirent *readdir(DIR *directory) {
    if (!directory) {
        posix_edge::fail_with(ERR_FILE_ERROR);
        return nullptr;
    }
    directory_stream::Stream &stream = directory_stream::of(directory);
    if (stream.remaining == 0) {
        int32_t result = refill(stream);
        if (result < 0) posix_edge::fail_with(result);
        if (result <= 0) return nullptr;
    }
    auto *entry = (const struct dirent *)(stream.read_ahead + stream.next);
    uint32_t length = entry->d_reclen;
    if (length < entry_header_size || length > sizeof directory->ent ||
        stream.next + length > sizeof stream.read_ahead) {
        // Not a record the kernel writes: nothing after it can be trusted.
        directory_stream::drop_read_ahead(stream);
        posix_edge::fail_with(ERR_BAD_VALUE);
        return nullptr;
    }
    memcpy(&directory->ent, entry, length);
    stream.next += length;
    stream.remaining--;
    return &directory->ent;
}
