// Without times, both become the current calendar time.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

extern "C" int utime(const char *path, const struct utimbuf *times) {
    // Only the two times are set; the mask limits the kernel to them.
    struct stat record;
    if (times) {
        record.st_atime = times->actime;
        record.st_mtime = times->modtime;
    } else {
        record.st_atime = record.st_mtime = time(nullptr);
    }
    // The last argument, 1, is the one stat passes to follow a link.
    return posix_edge::status_result(_kwstat_(-1, path, &record, WSTAT_ATIME | WSTAT_MTIME, 1));
}
