// Team, user and group identities of the gate, straight from the host, and
// the machine itself.
#include "core/errors.h"
#include "core/linux.h"

namespace {
enum : long { nr_getuid32 = 199, nr_getgid32 = 200, nr_geteuid32 = 201, nr_getegid32 = 202,
              nr_setuid32 = 213, nr_setgid32 = 214, nr_setpgid = 57, nr_getpgrp = 65, nr_setsid = 66 };
int32_t ask(long number, long a = 0, long b = 0) { return kernel::host_result(host::call(number, a, b)); }
}  // namespace

extern "C" {
int32_t kcall_getpid() { return ask(host::nr_getpid); }
int32_t kcall_getppid() { return ask(host::nr_getppid); }
int32_t kcall_getpgrp() { return ask(nr_getpgrp); }
int32_t kcall_getuid() { return ask(nr_getuid32); }
int32_t kcall_geteuid() { return ask(nr_geteuid32); }
int32_t kcall_getgid() { return ask(nr_getgid32); }
int32_t kcall_getegid() { return ask(nr_getegid32); }
int32_t kcall_setuid(uint32_t uid) { return ask(nr_setuid32, uid); }
int32_t kcall_setgid(uint32_t gid) { return ask(nr_setgid32, gid); }
int32_t kcall_setpgid(int32_t pid, int32_t group) { return ask(nr_setpgid, pid, group); }
int32_t kcall_setsid() { return ask(nr_setsid); }
}

// The machine: always on, never on fire.
extern "C" {
int32_t kcall_is_computer_on() { return 1; }
double kcall_is_computer_on_fire() { return 0.0; }
}
