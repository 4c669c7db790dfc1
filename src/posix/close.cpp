/*
 * close hands the descriptor to the kernel, its answer through status_result.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

extern "C" int close(int fd) { return posix_edge::status_result(_kclose_(fd)); }
