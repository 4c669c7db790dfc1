// sysconf: the system's configuration values, from a fixed table. An
// unknown name gives -1 without errno.
#include <unistd.h>

namespace {

struct Value {
    int name;
    long value;
};

constexpr Value values[] = {
    {_SC_ARG_MAX, 131072},
    {_SC_CHILD_MAX, 666},
    {_SC_CLK_TCK, 1000},      // the processor-time clock's rate
    {_SC_JOB_CONTROL, 1},
    {_SC_NGROUPS_MAX, 32},
    {_SC_OPEN_MAX, 128},      // the descriptor table's size
    {_SC_SAVED_IDS, 1},
    {_SC_STREAM_MAX, 35},     // the stream table's slots
    {_SC_TZNAME_MAX, 32},
    {_SC_VERSION, 199009},    // POSIX.1 of 1990
};

}  // namespace

extern "C" long sysconf(int name) {
    for (const Value &entry : values)
        if (entry.name == name) return entry.value;
    return -1;
}
