// The volume of a node that a path names. A node on the boot folder's host
// volume belongs to the boot volume when its full host path, links
// resolved, lies inside the boot folder. The host tells the full path of a
// node only through /proc, for an open descriptor: an open, a readlink and a
// close, three host calls on top of the status itself. So the directories
// that paths name are remembered with their full paths: a path without "."
// or ".." components whose last component is not followed as a link lies
// where its directory's full path and its own name say, and its volume
// follows from the text alone.
//
// What could make a remembered full path wrong forgets them all: this
// team's renames, removals, new links and directories, a new current
// directory, and a child team that ended (it may have changed names).
#include "files/node_volumes.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include <status.h>

namespace kernel {
namespace {

constexpr int remembered_capacity = 4;

struct RememberedDirectory {
    uint32_t names_generation;  // when it was found; 0: the slot is free
    size_t text_length;
    char text[host_path_capacity];  // as paths name it; "" is the current directory
    bool under_boot;   // its full path (links resolved) lies inside the boot folder
    bool holds_boot;   // it is the boot folder's parent
};

RememberedDirectory remembered[remembered_capacity];
int next_slot;
uint32_t names_generation = 1;
KERNEL_MUTEX(remembered_lock);
// Odd while the table is being changed (under remembered_lock): a lookup
// without the lock counts only when it is even and the same before and
// after.
volatile uint32_t table_sequence;

// Brackets a change of the table, made under remembered_lock.
void begin_change() { __atomic_add_fetch(&table_sequence, 1, __ATOMIC_ACQ_REL); }
void end_change() { __atomic_add_fetch(&table_sequence, 1, __ATOMIC_RELEASE); }

bool is_dot_component(const char *start, size_t length) {
    return (length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.');
}

// A path the text decides: not empty, no "." or ".." component, no
// trailing separator. `name` is where its last component starts.
bool plain_path(const char *path, size_t &name) {
    if (!path[0]) return false;
    size_t position = 0;
    name = 0;
    while (path[position]) {
        while (path[position] == '/') position++;
        size_t start = position;
        while (path[position] && path[position] != '/') position++;
        if (position == start) return false;  // a trailing separator
        if (is_dot_component(path + start, position - start)) return false;
        name = start;
    }
    return true;
}

// The directory part of a plain path: the text before its last component,
// "/" for a name in the root, "" for a name in the current directory.
size_t directory_text_length(const char *path, size_t name) {
    if (name == 0) return 0;
    size_t length = name;
    while (length > 1 && path[length - 1] == '/') length--;
    return length;
}

// Whether `length` characters of two texts are the same; both lie in
// arrays of host_path_capacity bytes, so whole words may be read up to a
// word past `length` when it is shorter.
bool same_characters(const char *a, const char *b, size_t length) {
    size_t at = 0;
    for (; at + 4 <= length; at += 4) {
        uint32_t x, y;
        __builtin_memcpy(&x, a + at, 4);
        __builtin_memcpy(&y, b + at, 4);
        if (x != y) return false;
    }
    if (at == length) return true;
    if (at + 4 > (size_t)host_path_capacity) return memcmp(a + at, b + at, length - at) == 0;
    uint32_t x, y;
    __builtin_memcpy(&x, a + at, 4);
    __builtin_memcpy(&y, b + at, 4);
    uint32_t mask = 0xFFFFFFFFu >> (8 * (4 - (length - at)));
    return ((x ^ y) & mask) == 0;
}

RememberedDirectory *find_remembered(const char *text, size_t length) {
    for (auto &entry : remembered) {
        if (entry.names_generation != names_generation || entry.text_length != length) continue;
        if (same_characters(entry.text, text, length)) return &entry;
    }
    return nullptr;
}

// The boot folder's own name, the last component of its full path.
const char *boot_name(const BootFolder &boot) {
    size_t slash = boot.canonical_length;
    while (slash > 0 && boot.canonical[slash - 1] != '/') slash--;
    return boot.canonical + slash;
}

// Whether a directory whose full path is `full` holds the boot folder.
bool is_boot_parent(const BootFolder &boot, const char *full, size_t length) {
    size_t parent = (size_t)(boot_name(boot) - boot.canonical);  // up to and with the slash
    if (parent == 0) return false;
    if (parent == 1) return length == 1 && full[0] == '/';
    return length == parent - 1 && memcmp(full, boot.canonical, length) == 0;
}

[[gnu::always_inline]] inline bool node_under_boot(const RememberedDirectory &directory, const char *name) {
    if (directory.under_boot) return true;
    return directory.holds_boot && compare_strings(name, boot_name(boot_folder())) == 0;
}

// Finds the full path of the directory `text` names (three host calls) and
// remembers it, unless names changed meanwhile.
bool learn_directory(const char *text, size_t length) {
    uint32_t generation = __atomic_load_n(&names_generation, __ATOMIC_ACQUIRE);
    char path[host_path_capacity];
    if (length == 0) {
        memcpy(path, ".", 2);
    } else {
        memcpy(path, text, length);
        path[length] = 0;
    }
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path,
                         host::o_path | host::o_directory | host::o_cloexec);
    if (host::failed(fd)) return false;
    char full[host_path_capacity];
    long full_length = canonical_path((int)fd, full, sizeof full);
    host::close((int)fd);
    if (host::failed(full_length)) return false;

    MutexHolder holder(remembered_lock);
    if (generation != names_generation) return false;
    begin_change();
    RememberedDirectory &entry = remembered[next_slot];
    next_slot = (next_slot + 1) % remembered_capacity;
    entry.names_generation = generation;
    entry.text_length = length;
    memcpy(entry.text, text, length);
    entry.under_boot = under_boot_folder(full, (size_t)full_length);
    entry.holds_boot = is_boot_parent(boot_folder(), full, (size_t)full_length);
    end_change();
    return true;
}

// The lookup of the common case, without the lock: false when the
// directory is not remembered or the table changed meanwhile.
bool remembered_without_lock(const char *text, size_t length, const char *name, bool &inside) {
    uint32_t before = __atomic_load_n(&table_sequence, __ATOMIC_ACQUIRE);
    if (before & 1) return false;
    const RememberedDirectory *directory = find_remembered(text, length);
    bool answer = directory && node_under_boot(*directory, name);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    if (!directory || __atomic_load_n(&table_sequence, __ATOMIC_RELAXED) != before) return false;
    inside = answer;
    return true;
}

// Whether the text of `place` tells if its node lies inside the boot
// folder; the answer in `inside`.
bool decided_by_text(const HostPath &place, bool &inside) {
    if (place.directory != host::at_fdcwd) return false;
    size_t name;
    if (place.plain_name >= 0) {
        name = (size_t)place.plain_name;
    } else if (!plain_path(place.path, name)) {
        return false;
    }
    size_t length = directory_text_length(place.path, name);
    if (remembered_without_lock(place.path, length, place.path + name, inside)) return true;
    for (int attempt = 0; attempt < 2; attempt++) {
        {
            MutexHolder holder(remembered_lock);
            if (RememberedDirectory *directory = find_remembered(place.path, length)) {
                inside = node_under_boot(*directory, place.path + name);
                return true;
            }
        }
        if (!learn_directory(place.path, length)) return false;
    }
    return false;
}

// The same answer from the node itself, opened without following a link.
int32_t device_by_opening(const HostPath &place, const host::Statx &status) {
    long fd = host::call(host::nr_openat, place.directory, (long)place.path,
                         host::o_path | host::o_nofollow | host::o_cloexec);
    if (host::failed(fd)) return status_from_host(fd);
    int32_t device = device_of_node((int)fd, status);
    host::close((int)fd);
    return device;
}

}  // namespace

int32_t device_of_place(const HostPath &place, const host::Statx &status, int opened) {
    const BootFolder &boot = boot_folder();
    bool same_host_volume = status.dev_major == boot.root.major && status.dev_minor == boot.root.minor;
    if (!boot.present || !same_host_volume) return device_number(status.dev_major, status.dev_minor);
    bool inside;
    if (decided_by_text(place, inside))
        return inside ? boot_device : device_number(status.dev_major, status.dev_minor);
    if (opened >= 0) return device_of_node(opened, status);
    return device_by_opening(place, status);
}

void names_changed() {
    MutexHolder holder(remembered_lock);
    begin_change();
    __atomic_add_fetch(&names_generation, 1, __ATOMIC_RELEASE);
    if (names_generation == 0) names_generation = 1;
    // Free slots are not written: after a fork their pages stay shared.
    for (auto &entry : remembered)
        if (entry.names_generation) entry.names_generation = 0;
    end_change();
}

}  // namespace kernel
