// open and creat. The mode is read only when the caller asks for creation;
// otherwise the kernel gets 0, whatever else the caller pushed.
#include "kernel/syscalls.h"
#include "posix/creation_mask.h"
#include "support/posix_edge.h"
#include <fcntl.h>
#include <stdarg.h>

extern "C" int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = creation_mask::apply(va_arg(arguments, mode_t));
        va_end(arguments);
    }
    return posix_edge::value_result(_kopen_(-1, path, flags, mode, 0));
}

extern "C" int creat(const char *path, mode_t mode) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}
