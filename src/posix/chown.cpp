/*
 * chown fills only owner and group in a stat record; the mask names just those two fields.
 */
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <sys/stat.h>
#include <unistd.h>

extern "C" int chown(const char *path, uid_t owner, gid_t group) {
    struct stat record;
    record.st_uid = owner;
    record.st_gid = group;
    return posix_edge::status_result(_kwstat_(-1, path, &record, WSTAT_UID | WSTAT_GID, 1));
}
