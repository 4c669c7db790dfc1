// pipe: a fresh node of the pipe file system, opened twice by name.
#include "support/posix_edge.h"
#include <errno.h>
#include <fcntl.h>
#include <native.h>
#include <status.h>
#include <stdio.h>
#include <unistd.h>

namespace {
// "/pipe/", 8 hexadecimal digits, "-", up to 20 digits and the terminator.
constexpr int name_capacity = 64;
}

extern "C" int pipe(int fds[2]) {
    if (!fds) return posix_edge::fail_with(ERR_BAD_ADDRESS);
    // A time reading of its own for every pipe this thread makes.
    time_usecs first = system_time();
    while (system_time() == first) {}
    char name[name_capacity];
    sprintf(name, "/pipe/%x-%Ld", (unsigned)find_thread(nullptr), (long long)system_time());
    int reader = open(name, O_CREAT | O_RDONLY, 0777);
    if (reader < 0) return -1;
    int writer = open(name, O_WRONLY);
    if (writer < 0) {
        int code = errno;
        close(reader);
        errno = code;
        return -1;
    }
    fds[0] = reader;
    fds[1] = writer;
    return 0;
}
