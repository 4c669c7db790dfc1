#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <stdarg.h>
#include <unistd.h>

// The request's argument is the first word after the command; the kernel's
// size argument is always 0.
extern "C" int ioctl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return posix_edge::value_result(_kioctl_(fd, command, argument, 0));
}
