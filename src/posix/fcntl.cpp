#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <fcntl.h>
#include <stdarg.h>

// Every command takes at most one word after it; the kernel gets that word
// whether or not the command looks at it.
extern "C" int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    uint32_t argument = va_arg(arguments, uint32_t);
    va_end(arguments);
    return posix_edge::value_result(_kfcntl_(fd, command, argument));
}
