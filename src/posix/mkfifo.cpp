// Named pipes are made through the pipe file system, not here.
#include "support/posix_edge.h"
#include <status.h>
#include <sys/stat.h>

extern "C" int mkfifo(const char *path, mode_t mode) { return posix_edge::fail_with(ERR_BAD_VALUE); }
