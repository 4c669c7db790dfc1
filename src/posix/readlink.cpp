// The result is the number of bytes stored; the text is not terminated.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" ssize_t readlink(const char *path, char *buffer, size_t size) {
    return posix_edge::value_result(_kreadlink_(-1, path, buffer, size));
}
