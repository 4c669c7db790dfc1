/*
 * dup2 passes both descriptors and a zero third argument to the kernel.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int dup2(int fd, int fd2) { return posix_edge::value_result(_kdup2_(fd, fd2, 0)); }
