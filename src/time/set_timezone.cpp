// Makes a zone the system's: the default zone link in the user's settings,
// the kernel's zone name for every team, then the offset now in force.
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include "time/zone.h"
#include "time/zone_paths.h"
#include <find_directory.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr size_t longest_name = 1024;
constexpr char link_name[] = "/timezone";
}

extern "C" int set_timezone(const char *name) {
    size_t length = strlen(name);
    if (length > longest_name) return posix_edge::fail_with(ERR_BAD_VALUE);
    char path[longest_name + sizeof link_name];
    status_code status = find_directory(DIRECTORY_COMMON_SETTINGS, -1, true, path, longest_name);
    if (status < 0) return status;
    strcat(path, link_name);
    unlink(path);
    // The link holds the zone file's path: a bare zone name would be read
    // relative to the settings directory, where no zone file is.
    char target[zone::name_capacity];
    zone::zone_link_target(name, target);
    if (symlink(target, path) != 0) return -1;
    _kset_tzfilename_(name, length, -1);
    tzset();
    time_t now = time(nullptr);
    struct tm *fields = localtime(&now);
    if (!fields) return -1;
    _kset_tzspecs_(-fields->tm_gmtoff, daylight);
    return 0;
}
