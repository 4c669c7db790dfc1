// A directory stream is the caller's 288-byte record (the kernel's directory
// descriptor and the buffer for one entry) with the library's read-ahead
// room behind it (posix/directory_stream.h).
#include "kernel/syscalls.h"
#include "posix/directory_stream.h"
#include "support/posix_edge.h"
#include <dirent.h>
#include <stdlib.h>

extern "C" DIR *opendir(const char *path) {
    auto *stream = (directory_stream::Stream *)malloc(sizeof(directory_stream::Stream));
    if (!stream) {
        posix_edge::fail_with(ERR_NO_MEMORY);
        return nullptr;
    }
    int32_t fd = _kopendir_(-1, path, 0);
    if (fd < 0) {
        free(stream);
        posix_edge::fail_with(fd);
        return nullptr;
    }
    stream->record.fd = fd;
    directory_stream::drop_read_ahead(*stream);
    return &stream->record;
}
