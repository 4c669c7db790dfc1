// Team information as the host reports it: a team is a host process, read
// from the host's process folder (/proc). The calling team's own threads
// come from the kernel's table (the host may count threads of its own).
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "threads/thread_table.h"
#include "records.h"
#include <status.h>

namespace {

constexpr int text_capacity = 1024;
constexpr int64_t microseconds_per_tick = 10000;  // the host's 100 ticks a second
enum : long { nr_getdents64 = 220, nr_getrusage = 77 };

// Reads the whole (small) file into `text`; its length, or -1.
long read_small_file(const char *path, char *text, size_t capacity) {
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path, 0 /* read-only */, 0);
    if (host::failed(fd)) return -1;
    long length = host::call(host::nr_read, fd, (long)text, (long)(capacity - 1));
    host::close((int)fd);
    if (host::failed(length)) return -1;
    text[length] = 0;
    return length;
}

int64_t number_at(const char *&text) {
    while (*text == ' ') text++;
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
    return value;
}

// Fields 14 and 15 of the status line (user and system ticks) follow the
// command name, which ends with the line's last ")".
void read_times(int32_t team, kernel_team_info &info) {
    char path[48], text[text_capacity];
    kernel::print_to(path, sizeof path, "/proc/%d/stat", team);
    if (read_small_file(path, text, sizeof text) < 0) return;
    const char *field = nullptr;
    for (const char *c = text; *c; c++)
        if (*c == ')') field = c + 1;
    if (!field) return;
    // After ")": state, then fields 4..13, then utime and stime.
    while (*field == ' ') field++;
    field++;  // the state letter
    for (int skipped = 0; skipped < 10; skipped++) {
        while (*field == ' ') field++;
        if (*field == '-') field++;
        number_at(field);
    }
    info.user_time = number_at(field) * microseconds_per_tick;
    info.kernel_time = number_at(field) * microseconds_per_tick;
}

void read_owner_and_threads(int32_t team, kernel_team_info &info) {
    char path[48], text[text_capacity * 2];
    kernel::print_to(path, sizeof path, "/proc/%d/status", team);
    if (read_small_file(path, text, sizeof text) < 0) return;
    for (const char *line = text; *line;) {
        const char *value = line;
        if (kernel::starts_with(line, "Uid:")) { value += 4; info.uid = (uint32_t)number_at(value); }
        if (kernel::starts_with(line, "Gid:")) { value += 4; info.gid = (uint32_t)number_at(value); }
        if (kernel::starts_with(line, "Threads:")) { value += 8; info.thread_count = (int32_t)number_at(value); }
        while (*line && *line != '\n') line++;
        if (*line) line++;
    }
}

// The arguments, separated by spaces, cut to the record's 64 bytes.
void read_arguments(int32_t team, kernel_team_info &info) {
    char path[48], text[text_capacity];
    kernel::print_to(path, sizeof path, "/proc/%d/cmdline", team);
    long length = read_small_file(path, text, sizeof text);
    if (length <= 0) return;
    info.argc = 0;
    for (long i = 0; i < length; i++) {
        if (text[i] != 0) continue;
        info.argc++;
        if (i + 1 < length) text[i] = ' ';
    }
    kernel::copy_string(info.args, text, sizeof info.args);
}

// The calling team's times come from the host's usage record (its process
// folder entry may be an emulator's stand-in).
void read_own_times(kernel_team_info &info) {
    struct {
        int32_t user_seconds, user_microseconds, system_seconds, system_microseconds;
        int32_t rest[14];
    } usage{};
    if (host::failed(host::call(nr_getrusage, 0 /* self */, (long)&usage))) return;
    info.user_time = usage.user_seconds * 1000000ll + usage.user_microseconds;
    info.kernel_time = usage.system_seconds * 1000000ll + usage.system_microseconds;
}

int32_t fill_team_info(int32_t team, kernel_team_info &info) {
    char path[32], text[16];
    kernel::print_to(path, sizeof path, "/proc/%d/stat", team);
    if (read_small_file(path, text, sizeof text) < 0) return ERR_BAD_TEAM_ID;
    memset(&info, 0, sizeof info);
    info.team = team;
    info.debugger_nub_thread = -1;
    info.debugger_nub_port = -1;
    read_owner_and_threads(team, info);
    read_arguments(team, info);
    read_times(team, info);
    if (team == host::getpid()) {
        read_own_times(info);
        kernel::MutexHolder holder(kernel::threads_lock);
        int32_t threads = 0;
        for (int slot = 0; slot < kernel::max_threads; slot++) {
            kernel::Life life = kernel::thread_at(slot).life;
            if (life == kernel::suspended || life == kernel::running) threads++;
        }
        info.thread_count = threads;
    }
    return 0;
}

struct LinuxDirent64 {
    uint64_t inode;
    int64_t offset;
    uint16_t length;
    uint8_t type;
    char name[1];
};

// The smallest team id at or above `from`, or 0 when there is none.
int32_t next_team_from(int32_t from) {
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)"/proc", 0200000 /* directory */, 0);
    if (host::failed(fd)) return 0;
    int32_t best = 0;
    char buffer[4096];
    for (;;) {
        long got = host::call(nr_getdents64, fd, (long)buffer, sizeof buffer);
        if (host::failed(got) || got == 0) break;
        for (long at = 0; at < got;) {
            auto *entry = (const LinuxDirent64 *)(buffer + at);
            at += entry->length;
            const char *name = entry->name;
            if (*name < '0' || *name > '9') continue;
            int32_t id = (int32_t)number_at(name);
            if (*name == 0 && id >= from && (best == 0 || id < best)) best = id;
        }
    }
    host::close((int)fd);
    return best;
}

}  // namespace

namespace kernel {

// The team of a host thread of any team, from its process-folder entry; 0
// when the host does not know the thread.
int32_t team_of_thread(int32_t id) {
    char path[48], text[text_capacity * 2];
    print_to(path, sizeof path, "/proc/%d/status", id);
    if (read_small_file(path, text, sizeof text) < 0) return 0;
    for (const char *line = text; *line;) {
        if (starts_with(line, "Tgid:")) {
            const char *value = line + 5;
            return (int32_t)number_at(value);
        }
        while (*line && *line != '\n') line++;
        if (*line) line++;
    }
    return 0;
}

}  // namespace kernel

extern "C" {

// Team 0 is the calling team.
int32_t kcall__get_team_info(int32_t team, kernel_team_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    if (team == 0) team = (int32_t)host::getpid();
    if (team < 0) return ERR_BAD_TEAM_ID;
    kernel_team_info record;
    int32_t status = fill_team_info(team, record);
    if (status < 0) return status;
    *info = record;
    return 0;
}

// The cookie holds the next team id to look at (0 at the start).
int32_t kcall__get_next_team_info(int32_t *cookie, kernel_team_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    for (int32_t from = *cookie;;) {
        int32_t team = next_team_from(from);
        if (team == 0) return ERR_BAD_VALUE;
        kernel_team_info record;
        if (fill_team_info(team, record) == 0) {
            *info = record;
            *cookie = team + 1;
            return 0;
        }
        from = team + 1;  // it ended meanwhile
    }
}

}  // extern "C"
