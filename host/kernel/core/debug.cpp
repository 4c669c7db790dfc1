// The kernel's debug output and its stand-in for the kernel debugger.
//
// Debug output goes to the host's standard error, or to the file named by the
// TESSERA_DEBUG_OUTPUT setting. The debugger prints the message it was entered
// with and lets the thread go on; with TESSERA_DEBUGGER=stop it ends the team.
#include "core/linux.h"
#include "core/support.h"
#include "files/descriptors.h"

namespace {

int debug_fd = -2;  // -2: not decided yet
KERNEL_MUTEX(debug_lock);

int debug_output() {
    if (debug_fd != -2) return debug_fd;
    debug_fd = 2;
    if (const char *path = kernel::setting("TESSERA_DEBUG_OUTPUT")) {
        long fd = kernel::keep_for_kernel(host::call(host::nr_openat, host::at_fdcwd, (long)path,
                              host::o_wronly | host::o_creat | host::o_append | host::o_cloexec, 0644));
        if (!host::failed(fd)) debug_fd = (int)fd;
    }
    return debug_fd;
}

void put(const char *text) { host::write(debug_output(), text, strlen(text)); }

}  // namespace

extern "C" {

int32_t kcall__kdprintf_(const char *text) {
    if (!text) return 0;
    kernel::MutexHolder holder(debug_lock);
    put(text);
    return 0;
}

int32_t kcall__kdebugger_(const char *message) {
    {
        kernel::MutexHolder holder(debug_lock);
        put("debugger: ");
        put(message ? message : "(no message)");
        size_t length = message ? strlen(message) : 0;
        if (!length || message[length - 1] != '\n') put("\n");
    }
    const char *mode = kernel::setting("TESSERA_DEBUGGER");
    if (mode && kernel::compare_strings(mode, "stop") == 0) host::exit_group(1);
    return 0;
}

}  // extern "C"
