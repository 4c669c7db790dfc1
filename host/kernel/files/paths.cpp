// The kernel's mount table. Paths reach the host unchanged except that
// "/boot", the system's root directory, is a folder the kernel is told about
// (the TESSERA_BOOT setting, else the build's boot folder). That folder is
// treated as a volume mounted on the root: ".." from its root leads to "/",
// and "boot" looked up in "/" leads into it, however the path is spelled.
#include "files/paths.h"
#include "pipes/pipes.h"
#include "core/linux.h"
#include "files/linux_files.h"
#include "core/support.h"
#include <status.h>

#ifndef TESSERA_BOOT_DIR
#define TESSERA_BOOT_DIR "/boot"
#endif

namespace kernel {
namespace paths_detail {
BootFolder boot;
NodeIdentity root_identity;
volatile int32_t tables_ready;
}  // namespace paths_detail

namespace {

using paths_detail::boot;
using paths_detail::root_identity;
using paths_detail::tables_ready;
KERNEL_MUTEX(tables_lock);

// A path rewritten more often than this is a loop in the configuration.
constexpr int rewrite_limit = 64;

bool ends_component(char c) { return c == '/' || c == 0; }

bool names_boot(const char *component) {
    return component[0] == 'b' && component[1] == 'o' && component[2] == 'o' && component[3] == 't' &&
           ends_component(component[4]);
}

// A word holds a zero byte when (word - ones) & ~word & highs is not zero;
// a '/' when the same holds for word ^ slashes.
constexpr uint32_t byte_ones = 0x01010101u, byte_highs = 0x80808080u, byte_slashes = 0x2F2F2F2Fu;

// Skips separators and "." components.
const char *skip_current(const char *path) {
    for (;;) {
        while (*path == '/') path++;
        if (path[0] == '.' && ends_component(path[1])) { path++; continue; }
        return path;
    }
}

// The first real component of an absolute path: ".." of the root is the
// root itself.
const char *first_component(const char *path) {
    for (;;) {
        path = skip_current(path);
        if (path[0] == '.' && path[1] == '.' && ends_component(path[2])) { path += 2; continue; }
        return path;
    }
}

int32_t copy_path(char *destination, const char *first, size_t first_length, const char *second) {
    size_t second_length = strlen(second);
    if (first_length + second_length >= (size_t)host_path_capacity) return ERR_NAME_TOO_LONG;
    memcpy(destination, first, first_length);
    memcpy(destination + first_length, second, second_length + 1);
    return 0;
}

void descriptor_link(int fd, char *link) {
    // "/proc/self/fd/" followed by the descriptor's decimal digits.
    char digits[12];
    int count = 0;
    unsigned value = (unsigned)fd;
    do { digits[count++] = (char)('0' + value % 10); value /= 10; } while (value);
    memcpy(link, "/proc/self/fd/", 14);
    for (int i = 0; i < count; i++) link[14 + i] = digits[count - 1 - i];
    link[14 + count] = 0;
}

bool stat_identity(long directory, const char *path, NodeIdentity &node) {
    host::Statx status{};
    if (host::failed(host::statx(directory, path, 0, &status))) return false;
    node = identity_of(status);
    return true;
}

void find_boot_folder() {
    const char *configured = setting("TESSERA_BOOT");
    if (!configured || !*configured) configured = TESSERA_BOOT_DIR;
    boot.path = configured;
    boot.path_length = strlen(configured);
    while (boot.path_length > 1 && configured[boot.path_length - 1] == '/') boot.path_length--;
    if (boot.path_length >= (size_t)host_path_capacity) return;

    char path[host_path_capacity];
    memcpy(path, configured, boot.path_length);
    path[boot.path_length] = 0;
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path,
                         host::o_path | host::o_directory | host::o_cloexec);
    if (host::failed(fd)) return;
    host::Statx status{};
    long length = canonical_path((int)fd, boot.canonical, sizeof boot.canonical);
    if (!host::failed(host::statx(fd, "", host::at_empty_path, &status)) && length > 0) {
        boot.root = identity_of(status);
        boot.canonical_length = (size_t)length;
        // ".." of the folder: where it is an entry, even when it is a mount.
        boot.present = stat_identity(fd, "..", boot.parent);
        // A folder given relative to the kernel's start directory is used
        // by its full name, so that the current directory does not move it.
        if (configured[0] != '/') {
            boot.path = boot.canonical;
            boot.path_length = boot.canonical_length;
        }
    }
    host::close((int)fd);
}

void prepare() {
    if (!__atomic_load_n(&tables_ready, __ATOMIC_ACQUIRE)) paths_detail::prepare_tables();
}

// An absolute system path as the host names it.
int32_t map_absolute(const char *path, char *host) {
    const char *component = first_component(path);
    if (names_boot(component)) return copy_path(host, boot.path, boot.path_length, component + 4);
    if (const char *rest; names_pipe_folder(component, &rest)) {
        size_t length;
        const char *folder = pipe_folder(&length);
        return copy_path(host, folder, length, rest);
    }
    return copy_path(host, "", 0, path);
}

bool directory_is_host_root(long directory) {
    NodeIdentity node;
    return stat_identity(directory, ".", node) && same_node(node, root_identity);
}

// Whether the ".." that spans text[start, end) of `place` leads to the
// system's root: taken from the boot folder's root, or reaching the host's
// root right before a "boot" component.
bool leads_to_root(const HostPath &place, size_t start, size_t end) {
    char prefix[host_path_capacity];
    NodeIdentity node;
    if (start == 0) {
        memcpy(prefix, ".", 2);
    } else {
        memcpy(prefix, place.path, start);
        prefix[start] = 0;
    }
    if (boot.present && stat_identity(place.directory, prefix, node) && same_node(node, boot.root))
        return true;
    if (!names_boot(skip_current(place.path + end))) return false;
    if (copy_path(prefix, place.path, start, "..") < 0) return false;
    return stat_identity(place.directory, prefix, node) && same_node(node, root_identity);
}

// The end of the first ".." of `place` that leads to the system's root, or 0.
size_t root_climb(const HostPath &place) {
    const char *text = place.path;
    size_t position = 0;
    while (text[position]) {
        while (text[position] == '/') position++;
        size_t start = position;
        while (text[position] && text[position] != '/') position++;
        bool dot_dot = position - start == 2 && text[start] == '.' && text[start + 1] == '.';
        if (dot_dot && leads_to_root(place, start, position)) return position;
    }
    return 0;
}

// Most paths have no ".." and do not start with "boot" (nor, when
// absolute, with "pipe"): they reach the host as they are. Copies such a
// path in one pass, which
// also finds out whether it is one, and whether it is plain (no "."
// component, no trailing separator: see HostPath); false: the mount table
// has to look.
bool copied_as_is(const char *path, HostPath &out, int32_t &status) {
    const char *first = skip_current(path);
    if (names_boot(first)) return false;
    if (path[0] == '/') {
        // An absolute path reaches the host as it is unless it leads into
        // the boot folder or the pipe folder.
        const char *rest;
        if (names_pipe_folder(first, &rest)) return false;
        out.directory = host::at_fdcwd;
    }
    // Four characters at a time up to the first separator or the end,
    // while a word lies inside the page and the capacity; the characters
    // between such stops one at a time. A word is read only where it lies
    // in one page, for the page after the text's end may not be there.
    constexpr uintptr_t page_size = 4096;
    constexpr size_t last = (size_t)host_path_capacity - 1;  // the last byte that fits
    const char *in = path;
    char *to = out.path;
    size_t component = 0;
    bool dotted = false;
    // Where words stop: the page's end or the capacity, whichever is first.
    auto stop_after = [path](const char *at) {
        size_t in_page = page_size - ((uintptr_t)at & (page_size - 1));
        size_t room = last + 1 - (size_t)(at - path);
        return at + (in_page < room ? in_page : room);
    };
    const char *word_stop = stop_after(in);
    for (;;) {
        uint32_t found = 0;
        while (in + 4 <= word_stop) {
            uint32_t word;
            __builtin_memcpy(&word, in, 4);
            __builtin_memcpy(to, &word, 4);
            uint32_t slashes = word ^ byte_slashes;
            found = (((word - byte_ones) & ~word) | ((slashes - byte_ones) & ~slashes)) & byte_highs;
            if (found) break;
            in += 4;
            to += 4;
        }
        char c;
        if (found) {
            // The lowest flag of each test marks its first byte exactly.
            size_t offset = (size_t)__builtin_ctz(found) / 8;
            in += offset;
            to += offset;
            c = *in;
        } else {
            // The last bytes before a page's end or the capacity.
            if ((size_t)(in - path) > last) {
                status = ERR_NAME_TOO_LONG;
                return true;
            }
            c = *in;
            *to = c;
            if (c != '/' && c != 0) {
                in++;
                to++;
                if (in == word_stop) word_stop = stop_after(in);
                continue;
            }
        }
        size_t end = (size_t)(in - path);
        size_t length = end - component;
        if (length <= 2) {
            if (length == 2 && path[component] == '.' && path[component + 1] == '.') return false;
            dotted |= length == 1 && path[component] == '.';
        }
        if (c == 0) {
            out.plain_name = dotted || length == 0 ? -1 : (int32_t)component;
            break;
        }
        in++;
        to++;
        component = end + 1;
        if (in == word_stop) word_stop = stop_after(in);
    }
    status = 0;
    return true;
}

}  // namespace

NodeIdentity identity_of(const host::Statx &status) {
    return {status.dev_major, status.dev_minor, status.inode};
}

bool same_node(const NodeIdentity &a, const NodeIdentity &b) {
    return a.major == b.major && a.minor == b.minor && a.inode == b.inode;
}

void paths_detail::prepare_tables() {
    MutexHolder holder(tables_lock);
    if (tables_ready) return;
    find_boot_folder();
    stat_identity(host::at_fdcwd, "/", root_identity);
    __atomic_store_n(&tables_ready, 1, __ATOMIC_RELEASE);
}

int32_t resolve_path(int32_t base, const char *path, HostPath &out) {
    if (!path) return ERR_BAD_ADDRESS;
    if (!*path) return ERR_ENTRY_NOT_FOUND;
    prepare();
    out.directory = base == -1 ? host::at_fdcwd : base;
    out.plain_name = -1;
    int32_t status;
    if (copied_as_is(path, out, status)) return status;
    char system[host_path_capacity];
    status = copy_path(system, "", 0, path);
    if (status < 0) return status;
    for (int round = 0; round < rewrite_limit; round++) {
        if (system[0] == '/') {
            status = map_absolute(system, out.path);
            out.directory = host::at_fdcwd;
        } else if (names_boot(skip_current(system)) && directory_is_host_root(out.directory)) {
            char absolute[host_path_capacity];
            status = copy_path(absolute, "/", 1, system);
            if (status == 0) status = map_absolute(absolute, out.path);
            out.directory = host::at_fdcwd;
        } else {
            status = copy_path(out.path, "", 0, system);
        }
        if (status < 0) return status;
        size_t climb_end = root_climb(out);
        if (climb_end == 0) return 0;
        // Start again from the root with what follows the "..".
        status = copy_path(system, "/", 1, out.path + climb_end);
        if (status < 0) return status;
    }
    return ERR_LINK_LIMIT;
}

int32_t to_host_path(const char *path, char *host) {
    if (!path) return ERR_BAD_ADDRESS;
    if (path[0] != '/') return copy_path(host, "", 0, path);
    HostPath place;
    int32_t status = resolve_path(-1, path, place);
    if (status < 0) return status;
    return copy_path(host, "", 0, place.path);
}

long canonical_path(int fd, char *out, size_t capacity) {
    char link[32];
    descriptor_link(fd, link);
    long length = host::call(host::nr_readlink, (long)link, (long)out, (long)capacity - 1);
    if (host::failed(length)) return length;
    out[length] = 0;
    return length;
}

bool under_boot_folder(const char *full, size_t length) {
    prepare();
    if (!boot.present || length < boot.canonical_length) return false;
    return memcmp(full, boot.canonical, boot.canonical_length) == 0 &&
           ends_component(full[boot.canonical_length]);
}

bool inside_boot_folder(int fd) {
    prepare();
    if (!boot.present) return false;
    char path[host_path_capacity];
    long length = canonical_path(fd, path, sizeof path);
    return !host::failed(length) && under_boot_folder(path, (size_t)length);
}

int32_t link_text_to_host(const char *text, char *host) {
    return to_host_path(text, host);
}

size_t link_text_to_system(char *text, size_t length) {
    prepare();
    const char *prefixes[] = {boot.path, boot.present ? boot.canonical : nullptr};
    size_t lengths[] = {boot.path_length, boot.canonical_length};
    for (int i = 0; i < 2; i++) {
        if (!prefixes[i] || lengths[i] < 5 || length < lengths[i]) continue;
        if (memcmp(text, prefixes[i], lengths[i]) != 0 || !ends_component(text[lengths[i]])) continue;
        // The prefix is at least as long as "/boot", so the text only shrinks.
        memmove(text + 5, text + lengths[i], length - lengths[i] + 1);
        memcpy(text, "/boot", 5);
        return length - lengths[i] + 5;
    }
    return length;
}

}  // namespace kernel
