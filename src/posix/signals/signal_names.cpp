// The signals' names: sys_siglist and strsignal.
#include <signal.h>
#include <string.h>

namespace {
constexpr const char stopped_tty_output[] = "Stopped (tty output)";
}  // namespace

extern "C" {

// Indexed by signal number; 13 and 17 share one text. A null entry ends it.
const char *const sys_siglist[33] = {
    "Signal 0", "Hangup", "Interrupt", "Quit", "Illegal instruction", "Child exited", "Abort",
    "Broken pipe", "Floating point exception", "Killed (by death)", "Stopped",
    "Segmentation violation", "Continued", stopped_tty_output, "Alarm", "Termination requested",
    "Stopped (tty input)", stopped_tty_output, "User defined signal 1", "User defined signal 2",
    "Window size changed", "Kill Thread", "Unknown Signal 22", "Unknown Signal 23",
    "Unknown Signal 24", "Unknown Signal 25", "Unknown Signal 26", "Unknown Signal 27",
    "Unknown Signal 28", "Unknown Signal 29", "Unknown Signal 30", "Unknown Signal 31", nullptr,
};

char *strsignal(int number) {
    if (number < 0 || number > 31) return (char *)"Bogus signal number";
    return (char *)sys_siglist[number];
}

}  // extern "C"
