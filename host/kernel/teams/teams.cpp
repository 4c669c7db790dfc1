// Teams are host processes (see teams/teams.h).
//
// _kfork_ forks the host process. Only the calling thread exists in the
// child, so the child's kernel forgets the other threads (and their
// stacks), the semaphores' waiters and whatever mutex another thread held;
// semaphores, areas, descriptors and directory streams are part of the
// copied memory and the inherited descriptors.
//
// load_image forks a child that waits on a pipe until the team is started
// (resume_thread or wait_for_thread on its main thread, whose id is the
// team's), then replaces itself with the program. Ending the parent closes
// the pipe, and a team that was never started ends without running.
#include "teams/teams.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/descriptors.h"
#include "files/linux_files.h"
#include "files/mount_points.h"
#include "files/node_volumes.h"
#include "files/paths.h"
#include "memory/areas.h"
#include "threads/thread_table.h"
#include "threads/timing.h"
#include "threads/waiting.h"
#include <signal.h>
#include <status.h>

namespace {

enum : long { nr_fork = 2, nr_execve = 11, nr_wait4 = 114, nr_pipe2 = 331 };
enum : long { host_wnohang = 1, host_wuntraced = 2, host_o_cloexec = 02000000, host_x_ok = 1 };
enum : long { host_sigchld = 17, host_clone_child_cleartid = 0x200000, host_clone_child_settid = 0x1000000 };
enum WaitFlags : uint32_t { no_hang = 1, report_stopped = 2 };
enum Reason : int32_t { exited = 1, signalled = 2, signalled_with_core = 3, stopped = 4, killed = 5 };

struct WaitingTeam {
    int32_t team;  // 0: free
    int32_t start_fd;
};
constexpr int waiting_capacity = 64;
WaitingTeam waiting_teams[waiting_capacity];
KERNEL_MUTEX(waiting_lock);

struct Report {
    int32_t reason, value;
};

Report decode_status(int status) {
    int low = status & 0x7f;
    if (low == 0) return {exited, (status >> 8) & 0xff};
    if ((status & 0xff) == 0x7f) return {stopped, kernel::system_signal_number((status >> 8) & 0xff)};
    int number = kernel::system_signal_number(low);
    if (number == SIGKILL) return {killed, number};
    return {(status & 0x80) ? signalled_with_core : signalled, number};
}

// The host path of the program a vector names first.
int32_t program_path(const char *const *argv, kernel::HostPath &place) {
    if (!argv || !argv[0]) return ERR_BAD_VALUE;
    return kernel::resolve_path(-1, argv[0], place);
}

// What a child of any team does: its areas become its own, and the
// parent's teams waiting to start are the parent's to start.
void make_child_team_own() {
    kernel::make_areas_private_after_fork();
    kernel::forget_mount_points_after_fork();
    for (auto &entry : waiting_teams) {
        if (entry.team) host::close(entry.start_fd);
        entry = WaitingTeam{};
    }
}

// Whether make_child_team_own has anything to do: asked in the parent, by
// the team's only thread, before the fork.
bool child_has_team_to_own() {
    if (kernel::shares_areas_with_clones() || kernel::mount_points_learnt()) return true;
    for (const auto &entry : waiting_teams)
        if (entry.team) return true;
    return false;
}

// The host's fork. The host writes the child's id into the forking thread's
// record, and clears it when the thread ends, as for a spawned thread.
long fork_host(kernel::Thread *self) {
    if (!self) return host::call(nr_fork);
    return host::call(host::nr_clone, host_clone_child_settid | host_clone_child_cleartid | host_sigchld, 0, 0, 0,
                      (long)&self->host_tid);
}

// A child of a team with other threads: they are gone, so is whatever they
// held or waited for.
void after_fork_of_many(kernel::Thread *self) {
    kernel::reset_mutexes_after_fork();
    if (self) kernel::keep_only_after_fork(*self);
    kernel::forget_semaphore_waiters_after_fork();
    make_child_team_own();
}

bool remember_waiting_team(int32_t team, int32_t fd) {
    kernel::MutexHolder holder(waiting_lock);
    for (auto &entry : waiting_teams) {
        if (entry.team) continue;
        entry = {team, fd};
        return true;
    }
    return false;
}

[[noreturn]] void run_when_started(int start_fd, const char *path, const char *const *argv,
                                   const char *const *envp) {
    char go = 0;
    long got = host::call(host::nr_read, start_fd, (long)&go, 1);
    if (got != 1) host::exit_group(0);  // never started: the parent is gone
    host::call(nr_execve, (long)path, (long)argv, (long)envp);
    host::exit_group(127);
}

// The environment a started program gets: the caller's, with this team's
// time-stamp factor handed down (see threads/timing.h). `storage` has room
// for handed_down_size(envp) pointers.
size_t handed_down_size(const char *const *envp) {
    size_t count = 0;
    if (envp)
        while (envp[count]) count++;
    return count + 2;
}

const char *const *hand_down_factor(const char *const *envp, const char **storage, char *entry) {
    kernel::factor_entry(entry);
    size_t count = 0;
    for (size_t i = 0; envp && envp[i]; i++)
        if (!kernel::is_factor_entry(envp[i])) storage[count++] = envp[i];
    storage[count++] = entry;
    storage[count] = nullptr;
    return storage;
}

}  // namespace

namespace kernel {

bool start_loaded_team(int32_t id) {
    MutexHolder holder(waiting_lock);
    for (auto &entry : waiting_teams) {
        if (entry.team != id || id == 0) continue;
        char go = 1;
        host::write(entry.start_fd, &go, 1);
        host::close(entry.start_fd);
        entry = WaitingTeam{};
        return true;
    }
    return false;
}

int32_t wait_for_child_team(int32_t id, int32_t *exit_value) {
    start_loaded_team(id);
    Thread *self = current();
    for (;;) {
        if (self && wait_interrupted(*self, ends_on_signal)) return ERR_INTERRUPTED;
        int status = 0;
        long result = host::call(nr_wait4, id, (long)&status, 0, 0);
        if (host::failed(result)) return result == -10 ? ERR_BAD_THREAD_ID : status_from_host(result);
        Report report = decode_status(status);
        if (exit_value) *exit_value = report.reason == exited ? report.value : -report.value;
        return 0;
    }
}

}  // namespace kernel

using namespace kernel;

extern "C" {

// The tables of threads, semaphores and areas are held across the host's
// fork (in the order the kernel nests them), so the child never copies one
// that another thread is half-way through changing. When the caller is the
// team's only thread, the child's copy of every kernel lock and table is as
// consistent as the parent's: it gives the tables back as the parent does
// and keeps the rest. Otherwise the other threads' records, stacks, waits
// and locks are dropped in the child.
//
// The child runs code the parent never ran, which the emulator translates
// anew in every child at a cost far above running it: so its path is kept
// short, with few branches and calls, and what a child would look up or
// ask on the parent's behalf is found before the fork (the boot folder,
// whether the child has areas, mount points or waiting teams to make its
// own; the host hands the child its id).
int32_t kcall__kfork_() {
    // A child that starts a program or opens a path needs the boot folder:
    // found here once, every child inherits it instead of looking again.
    boot_folder();
    Thread *self = current();
    Mutex *tables[] = {&threads_lock, &semaphore_table_mutex(), &area_table_mutex()};
    for (Mutex *table : tables) table->lock();
    bool alone = self && only_thread(*self);
    bool nothing_to_own = alone && !child_has_team_to_own();
    long pid = fork_host(self);
    if (pid == 0 && !alone) {
        after_fork_of_many(self);
        return 0;
    }
    for (int i = 2; i >= 0; i--) tables[i]->unlock();
    if (pid == 0) {
        take_child_ids_after_fork(*self);
        if (!nothing_to_own) make_child_team_own();
        return 0;
    }
    if (host::failed(pid)) return status_from_host(pid);
    return (int32_t)pid;
}

// The first argument is the program's path; descriptors stay open.
int32_t kcall__kexec_image_(int32_t argc, const char *const *argv, const char *const *envp) {
    if (argc < 1) return ERR_BAD_VALUE;
    HostPath place;
    int32_t status = program_path(argv, place);
    if (status < 0) return status;
    const char *environment[handed_down_size(envp)];
    char entry[factor_entry_capacity];
    hand_down_factor(envp, environment, entry);
    long result = host::call(nr_execve, (long)place.path, (long)argv, (long)environment);
    return status_from_host(result);
}

int32_t kcall__kwait_for_team_(int32_t team, uint32_t flags, int32_t *reported, int32_t *reason, int32_t *value) {
    long options = 0;
    if (flags & no_hang) options |= host_wnohang;
    if (flags & report_stopped) options |= host_wuntraced;
    Thread *self = current();
    if (self && wait_interrupted(*self, ends_on_signal)) return ERR_INTERRUPTED;
    int status = 0;
    long result = host::call(nr_wait4, team, (long)&status, options, 0);
    if (host::failed(result)) return status_from_host(result);
    if (result == 0) return ERR_WOULD_BLOCK;
    names_changed();  // the child may have renamed or removed what this team knows
    Report report = decode_status(status);
    if (reported) *reported = (int32_t)result;
    if (reason) *reason = report.reason;
    if (value) *value = report.value;
    return (int32_t)result;
}

// A new team, suspended until started, running the program that argv names
// first, with the environment given.
int32_t kcall_load_image(int32_t argc, const char *const *argv, const char *const *envp) {
    if (argc < 1) return ERR_BAD_VALUE;
    HostPath place;
    int32_t status = program_path(argv, place);
    if (status < 0) return status;
    long access = host::call(host::nr_faccessat, place.directory, (long)place.path, host_x_ok, 0);
    if (host::failed(access)) return status_from_host(access);
    int fds[2];
    long made = host::call(nr_pipe2, (long)fds, host_o_cloexec);
    if (host::failed(made)) return status_from_host(made);
    // Among the kernel's own numbers, so the program's stay free.
    fds[0] = (int)keep_for_kernel(fds[0]);
    fds[1] = (int)keep_for_kernel(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        if (fds[0] >= 0) host::close(fds[0]);
        if (fds[1] >= 0) host::close(fds[1]);
        return ERR_NO_MORE_FDS;
    }
    long pid = host::call(nr_fork);
    if (host::failed(pid)) {
        host::close(fds[0]);
        host::close(fds[1]);
        return status_from_host(pid);
    }
    if (pid == 0) {
        host::close(fds[1]);
        const char *environment[handed_down_size(envp)];
        char entry[factor_entry_capacity];
        run_when_started(fds[0], place.path, argv, hand_down_factor(envp, environment, entry));
    }
    host::close(fds[0]);
    if (!remember_waiting_team((int32_t)pid, fds[1])) {
        // No room to keep it waiting: it starts at once.
        char go = 1;
        host::write(fds[1], &go, 1);
        host::close(fds[1]);
    }
    return (int32_t)pid;
}

int32_t kcall_kill_team(int32_t team) {
    if (team <= 0) return ERR_BAD_TEAM_ID;
    if (team == host::getpid()) host::exit_group(ERR_INTERRUPTED & 0xff);
    start_loaded_team(team);
    long result = host::call(host::nr_kill, team, host_signal_number(SIGKILL));
    return host::failed(result) ? (result == -3 ? ERR_BAD_TEAM_ID : status_from_host(result)) : 0;
}

}  // extern "C"
