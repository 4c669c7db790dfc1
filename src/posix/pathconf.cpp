// pathconf and fpathconf: limits of files, the same for every file (the
// path and the descriptor are not looked at). An unknown name gives -1
// without errno. A path query for _PC_VDISABLE fails with "I/O error".
#include "support/posix_edge.h"
#include <status.h>
#include <unistd.h>

namespace {

struct Limit {
    int name;
    long value;
};

constexpr Limit limits[] = {
    {_PC_CHOWN_RESTRICTED, 1},
    {_PC_MAX_CANON, 255},
    {_PC_MAX_INPUT, 255},
    {_PC_NAME_MAX, 256},
    {_PC_NO_TRUNC, 0},
    {_PC_PATH_MAX, 1024},
    {_PC_PIPE_BUF, 4096},
    {_PC_VDISABLE, -1},
    {_PC_LINK_MAX, 1},
};

long limit(int name) {
    for (const Limit &entry : limits)
        if (entry.name == name) return entry.value;
    return -1;
}

}  // namespace

extern "C" {

long fpathconf(int, int name) { return limit(name); }

// A path's longest path is the same as a descriptor's.
long pathconf(const char *, int name) {
    if (name == _PC_VDISABLE) return posix_edge::fail_with(ERR_IO);
    return limit(name);
}

}  // extern "C"
