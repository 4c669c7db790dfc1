// The host's mount points, from /proc/self/mountinfo. Listing a directory
// has to tell which entries are mount points, for those carry the root of
// the mounted volume, and asking the host for the status of every
// subdirectory costs a host call per entry. The table names the
// directories that mount points lie in, by identity; only in those are
// entries asked.
//
// A directory is named by the status of its path in the list. That path
// leads to the directory the mount point lies in unless a later mount
// covers it: then, and whenever the list cannot be read or a path cannot be
// identified, the table does not tell and every entry is asked, as before.
// The host's list stays open; a poll for POLLPRI says whether mounts
// changed since it was read.
#include "files/mount_points.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/descriptors.h"
#include "files/linux_files.h"

namespace kernel {
namespace {

constexpr long nr_poll = 168;
constexpr short poll_priority = 2, poll_error = 8;
struct PollRequest {
    int fd;
    short events;
    short returned;
};

constexpr int mount_capacity = 256;
constexpr size_t list_capacity = 65536;

struct Mount {
    uint32_t id;
    uint32_t parent;
    uint32_t major;
    uint32_t minor;
    const char *point;  // unescaped, NUL-terminated, in the list's text
};

struct Table {
    bool read;       // the list was read at least once
    bool complete;   // every mount point's directory is in `parents`
    int count;
    NodeIdentity parents[mount_capacity];
};

long list_fd = -1;
Table table;
char list_text[list_capacity];
Mount mounts[mount_capacity];
KERNEL_MUTEX(table_lock);

bool is_space(char c) { return c == ' ' || c == '\n'; }

// The next field of a line: its start, its end made a NUL; null at the
// end of the line.
char *next_field(char *&cursor) {
    while (*cursor == ' ') cursor++;
    if (*cursor == '\n' || *cursor == 0) return nullptr;
    char *start = cursor;
    while (*cursor && !is_space(*cursor)) cursor++;
    if (*cursor == ' ') *cursor++ = 0;
    return start;
}

bool parse_number(const char *text, char end, uint32_t &value) {
    value = 0;
    if (*text < '0' || *text > '9') return false;
    while (*text >= '0' && *text <= '9') value = value * 10 + (uint32_t)(*text++ - '0');
    return *text == end;
}

// The list writes space, tab, newline and backslash in paths as "\ooo".
void unescape(char *text) {
    char *out = text;
    for (const char *in = text; *in; out++) {
        bool octal = in[0] == '\\' && in[1] >= '0' && in[1] <= '3' && in[2] >= '0' && in[2] <= '7' &&
                     in[3] >= '0' && in[3] <= '7';
        if (octal) {
            *out = (char)((in[1] - '0') * 64 + (in[2] - '0') * 8 + (in[3] - '0'));
            in += 4;
        } else {
            *out = *in++;
        }
    }
    *out = 0;
}

// One line: "id parent major:minor root point options ...". False: not a
// line this parser understands.
bool parse_line(char *&cursor, Mount &mount) {
    char *fields[5];
    for (auto &field : fields)
        if (!(field = next_field(cursor))) return false;
    while (*cursor && *cursor != '\n') cursor++;
    if (*cursor == '\n') *cursor++ = 0;
    char *colon = fields[2];
    while (*colon && *colon != ':') colon++;
    if (!*colon) return false;
    if (!parse_number(fields[0], 0, mount.id) || !parse_number(fields[1], 0, mount.parent) ||
        !parse_number(fields[2], ':', mount.major) || !parse_number(colon + 1, 0, mount.minor))
        return false;
    unescape(fields[4]);
    mount.point = fields[4];
    return mount.point[0] == '/';
}

// Reads the whole list into list_text; its length or -1.
long read_list() {
    int64_t position = 0;
    if (host::failed(host::call(host::nr_llseek, list_fd, 0, 0, (long)&position, host::seek_set))) return -1;
    size_t length = 0;
    for (;;) {
        if (length + 1 >= list_capacity) return -1;
        long got = host::call(host::nr_read, list_fd, (long)(list_text + length), (long)(list_capacity - 1 - length));
        if (host::failed(got)) return -1;
        if (got == 0) break;
        length += (size_t)got;
    }
    list_text[length] = 0;
    return (long)length;
}

const Mount *mount_with_id(int count, uint32_t id) {
    for (int i = 0; i < count; i++)
        if (mounts[i].id == id) return &mounts[i];
    return nullptr;
}

bool is_ancestor(int count, const Mount &older, const Mount &mount) {
    const Mount *at = &mount;
    for (int depth = 0; depth < count && at; depth++) {
        if (at->parent == older.id) return true;
        at = mount_with_id(count, at->parent);
    }
    return false;
}

// Whether `outer`'s mount point is `inner`'s or one of its parents.
bool covers_path(const char *outer, const char *inner) {
    if (outer[0] == '/' && outer[1] == 0) return true;
    size_t length = strlen(outer);
    return memcmp(outer, inner, length) == 0 && (inner[length] == '/' || inner[length] == 0);
}

// Whether a mount other than the ones `mount` lies on (or on top of it)
// covers its mount point: then its path leads elsewhere.
bool hidden(int count, const Mount &mount) {
    for (int i = 0; i < count; i++) {
        const Mount &other = mounts[i];
        if (&other == &mount || !covers_path(other.point, mount.point)) continue;
        if (!is_ancestor(count, other, mount) && !is_ancestor(count, mount, other)) return true;
    }
    return false;
}

// The directory that `mount`'s mount point lies in; false when its path
// does not surely lead there.
bool parent_directory(int count, const Mount &mount, NodeIdentity &directory) {
    const Mount *parent = mount_with_id(count, mount.parent);
    if (!parent || hidden(count, mount)) return false;
    char path[host_path_capacity];
    size_t slash = strlen(mount.point);
    while (slash > 0 && mount.point[slash - 1] != '/') slash--;
    size_t length = slash > 1 ? slash - 1 : 1;
    if (length >= sizeof path) return false;
    memcpy(path, mount.point, length);
    path[length] = 0;
    // Asking must not mount anything (an automounted folder on the way).
    constexpr long no_automount = 0x800;
    host::Statx status{};
    if (host::failed(host::statx(host::at_fdcwd, path, no_automount, &status))) return false;
    directory = identity_of(status);
    // The path must reach the volume the mount point lies on.
    return status.dev_major == parent->major && status.dev_minor == parent->minor;
}

void build_table() {
    table.read = true;
    table.complete = false;
    table.count = 0;
    if (read_list() < 0) return;
    int count = 0;
    for (char *cursor = list_text; *cursor;) {
        if (count == mount_capacity) return;
        if (!parse_line(cursor, mounts[count])) return;
        count++;
    }
    for (int i = 0; i < count; i++) {
        const Mount &mount = mounts[i];
        if (mount.point[1] == 0) continue;  // the root: no directory holds it
        const Mount *parent = mount_with_id(count, mount.parent);
        // Mounted on top of another mount: reached through that one's entry.
        if (parent && compare_strings(parent->point, mount.point) == 0) continue;
        NodeIdentity directory;
        if (!parent_directory(count, mount, directory)) return;
        table.parents[table.count++] = directory;
    }
    table.complete = true;
}

bool list_changed() {
    PollRequest request{(int)list_fd, poll_priority, 0};
    long result = host::call(nr_poll, (long)&request, 1, 0);
    return host::failed(result) || (result > 0 && (request.returned & (poll_priority | poll_error)));
}

void refresh() {
    if (list_fd < 0) {
        if (table.read) return;  // it could not be opened
        long fd = host::call(host::nr_openat, host::at_fdcwd, (long)"/proc/self/mountinfo",
                             host::o_rdonly | host::o_cloexec);
        if (!host::failed(fd)) fd = keep_for_kernel(fd);
        if (host::failed(fd)) {
            table.read = true;
            table.complete = false;
            return;
        }
        list_fd = fd;
        build_table();
        return;
    }
    if (list_changed()) build_table();
}

}  // namespace

bool may_hold_mount_points(const NodeIdentity &directory) {
    MutexHolder holder(table_lock);
    refresh();
    if (!table.complete) return true;
    for (int i = 0; i < table.count; i++)
        if (same_node(table.parents[i], directory)) return true;
    return false;
}

bool mount_points_learnt() { return list_fd >= 0 || table.read; }

void forget_mount_points_after_fork() {
    if (list_fd >= 0) host::close((int)list_fd);
    list_fd = -1;
    table.read = false;
    table.complete = false;
}

}  // namespace kernel
