/*
 * ftruncate sets only st_size in the record, and the mask names only the size field.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>
#include <unistd.h>

extern "C" int ftruncate(int fd, off_t size) {
    struct stat record;
    record.st_size = size;
    return posix_edge::status_result(_kwstat_(fd, nullptr, &record, WSTAT_SIZE, 1));
}
