// Device nodes cannot be made.
#include "support/posix_edge.h"
#include <status.h>
#include <sys/stat.h>

extern "C" int mknod(const char *path, mode_t mode, dev_t device) {
    return posix_edge::fail_with(ERR_BAD_VALUE);
}
