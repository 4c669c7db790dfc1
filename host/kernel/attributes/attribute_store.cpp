/*
 * Keeps typed attribute values as host extended attributes named "user." plus the attribute name,
 * each holding a StoredHead followed by either the value bytes, up to inline_capacity, or an
 * AsideValue naming a side-store file under the system root. load parses a host attribute into a
 * Stored and tells missing values apart from ones the system did not write; describe, read, write
 * and remove all start from it. write keeps a value inline when it fits and the host accepts it,
 * otherwise write_aside moves it to a file; a replaced or removed value's file is unlinked.
 */
#include "attributes/attribute_store.h"
#include "attributes/host_attributes.h"
#include "core/errors.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include <status.h>

namespace attributes {

namespace {

// Set in StoredHead.flags when an AsideValue follows the head in place of the value bytes.
constexpr uint32_t stored_aside = 1;
// A host attribute the system did not write (no head, or too large).
constexpr int32_t not_ours = ERR_BAD_VALUE;
// write keeps position + count at or below this, so a value's size and a returned byte count fit a
// positive int32_t.
constexpr uint64_t largest_value = 0x7FFFFFFF;
constexpr char user_prefix[] = "user.";
constexpr size_t user_prefix_length = sizeof user_prefix - 1;

// The head of every stored attribute; the value or an AsideValue follows.
struct StoredHead {
    uint32_t type;
    uint32_t flags;
};
struct AsideValue {
    uint64_t size;
    uint64_t number;
};
// These records go to and from the host byte for byte, so their sizes fix the stored layout.
static_assert(sizeof(StoredHead) == 8 && sizeof(AsideValue) == 16);

// A stored attribute as read from the host.
struct Stored {
    StoredHead head;
    AsideValue aside;
    uint32_t inline_length;
    uint8_t value[inline_capacity];
    bool is_aside() const { return head.flags & stored_aside; }
    uint64_t size() const { return is_aside() ? aside.size : inline_length; }
};

struct HostName {
    char text[user_prefix_length + name_capacity];
};

// The name is bounded by name_capacity, which the text buffer leaves room for after the prefix.
void host_name_of(const char *name, HostName &out) {
    memcpy(out.text, user_prefix, user_prefix_length);
    kernel::copy_string(out.text + user_prefix_length, name, name_capacity);
}

// Reads at most a head plus inline_capacity bytes. A larger host value fails with erange and
// counts as not ours, as does one shorter than a head or an aside record that is not exactly 24
// bytes. A 13-byte inline record gives 5 value bytes.
int32_t load(const Node &node, const char *name, Stored &stored) {
    HostName host_name;
    host_name_of(name, host_name);
    uint8_t raw[sizeof(StoredHead) + inline_capacity];
    long length = host::call(host::nr_getxattr, (long)node.path, (long)host_name.text, (long)raw, sizeof raw);
    if (length == -host::enodata) return ERR_ENTRY_NOT_FOUND;
    if (length == -host::erange) return not_ours;
    if (host::failed(length)) return kernel::status_from_host(length);
    if ((size_t)length < sizeof(StoredHead)) return not_ours;  // not one of ours
    memcpy(&stored.head, raw, sizeof stored.head);
    stored.inline_length = 0;
    if (stored.is_aside()) {
        if ((size_t)length != sizeof(StoredHead) + sizeof(AsideValue)) return not_ours;
        memcpy(&stored.aside, raw + sizeof(StoredHead), sizeof stored.aside);
        return 0;
    }
    stored.inline_length = (uint32_t)(length - sizeof(StoredHead));
    memcpy(stored.value, raw + sizeof(StoredHead), stored.inline_length);
    return 0;
}

long store(const Node &node, const char *name, const void *record, size_t length) {
    HostName host_name;
    host_name_of(name, host_name);
    return host::call(host::nr_setxattr, (long)node.path, (long)host_name.text, (long)record, (long)length, 0);
}

// The side store: <system root>/.attributes/<number as 16 hex digits>.
void aside_path(uint64_t number, char *path) {
    // The number is printed as its high 32 bits, then its low 32 bits.
    kernel::print_to(path, kernel::host_path_capacity, "%s/.attributes/%x%x",
                     kernel::boot_folder().canonical, (uint32_t)(number >> 32), (uint32_t)number);
}

long open_aside(uint64_t number, long flags) {
    char path[kernel::host_path_capacity];
    aside_path(number, path);
    return host::call(host::nr_open, (long)path, flags | host::o_cloexec | host::o_largefile, 0600);
}

// A new, empty side-store file; its number goes to `number`.
long create_aside(uint64_t &number) {
    char folder[kernel::host_path_capacity];
    kernel::print_to(folder, sizeof folder, "%s/.attributes", kernel::boot_folder().canonical);
    // The result is ignored, so an existing folder is fine.
    host::call(host::nr_mkdirat, host::at_fdcwd, (long)folder, 0700);
    // o_excl keeps a new number from reusing an existing file; only eexist leads to another of up
    // to 8 random draws.
    for (int attempt = 0; attempt < 8; attempt++) {
        long got = host::call(host::nr_getrandom, (long)&number, sizeof number, 0);
        if (host::failed(got)) return got;
        number |= 0x1000000000000000ull;  // always 16 digits
        long fd = open_aside(number, host::o_rdwr | host::o_creat | host::o_excl);
        if (fd != -host::eexist) return fd;
    }
    return -host::eexist;
}

void remove_aside(uint64_t number) {
    char path[kernel::host_path_capacity];
    aside_path(number, path);
    host::call(host::nr_unlink, (long)path);
}

// The 64-bit position is passed as low and high 32-bit words; set_length does the same with the
// length.
long write_at(long fd, const void *data, uint64_t length, uint64_t position) {
    long result = linux_call6(host::nr_pwrite64, fd, (long)data, (long)length, (long)(uint32_t)position,
                              (long)(position >> 32), 0);
    return result;
}

long set_length(long fd, uint64_t length) {
    return host::call(host::nr_ftruncate64, fd, (long)(uint32_t)length, (long)(length >> 32));
}

// Moves a value into the side store: the old bytes before `position` are
// kept, the new ones written after them.
int32_t write_aside(const Node &node, const char *name, uint32_t type, const Stored *old, uint64_t position,
                    const void *buffer, uint32_t count) {
    uint64_t number = 0;
    long fd;
    // A new file is made when there is no old value or it was inline; an old aside file is reused
    // in place.
    bool fresh = !(old && old->is_aside());
    if (fresh) {
        fd = create_aside(number);
    } else {
        number = old->aside.number;
        fd = open_aside(number, host::o_rdwr);
    }
    if (host::failed(fd)) return kernel::status_from_host(fd);
    long result = 0;
    // Old inline bytes before the position are copied: 100 old bytes with position 40 keep 40, and
    // with position 300 keep all 100.
    if (fresh && old && position > 0) {
        uint64_t kept = old->inline_length < position ? old->inline_length : position;
        result = write_at(fd, old->value, kept, 0);
    }
    // Truncating to the position drops a reused file's bytes beyond it and zero-fills any gap.
    if (!host::failed(result)) result = set_length(fd, position);  // zeros up to the position
    if (!host::failed(result) && count) result = write_at(fd, buffer, count, position);
    if (!host::failed(result) && (uint64_t)result != count) result = -host::enospc;
    host::close((int)fd);
    // The host record is written only after the file holds the data; on failure a new file is
    // unlinked.
    if (!host::failed(result)) {
        struct {
            StoredHead head;
            AsideValue aside;
        } record{{type, stored_aside}, {position + count, number}};
        result = store(node, name, &record, sizeof record);
    }
    if (host::failed(result)) {
        if (fresh) remove_aside(number);
        return kernel::status_from_host(result);
    }
    return (int32_t)count;
}

}  // namespace

// The host resolves this proc path to the descriptor's open node, so path-based calls act on it.
void node_of_descriptor(int fd, Node &node) { kernel::print_to(node.path, sizeof node.path, "/proc/self/fd/%d", fd); }

void node_of_path(const char *host_path, Node &node) { kernel::copy_string(node.path, host_path, sizeof node.path); }

int32_t describe(const Node &node, const char *name, Facts &facts) {
    Stored stored;
    int32_t status = load(node, name, stored);
    if (status < 0) return status;
    facts.type = stored.head.type;
    facts.size = stored.size();
    return 0;
}

// Returns 0 past the end or for a zero count; otherwise the count is clamped, so size 10, position
// 4 and count 100 read 6 bytes.
int32_t read(const Node &node, const char *name, uint64_t position, void *buffer, uint32_t count) {
    Stored stored;
    int32_t status = load(node, name, stored);
    if (status < 0) return status;
    uint64_t size = stored.size();
    if (position >= size || count == 0) return 0;
    uint64_t wanted = size - position < count ? size - position : count;
    if (!stored.is_aside()) {
        memcpy(buffer, stored.value + position, (size_t)wanted);
        return (int32_t)wanted;
    }
    long fd = open_aside(stored.aside.number, host::o_rdonly);
    if (host::failed(fd)) return kernel::status_from_host(fd);
    long got = linux_call6(host::nr_pread64, fd, (long)buffer, (long)wanted, (long)(uint32_t)position,
                           (long)(position >> 32), 0);
    host::close((int)fd);
    return kernel::host_result(got);
}

int32_t write(const Node &node, const char *name, uint32_t type, uint64_t position, const void *buffer,
              uint32_t count) {
    // Compared against largest_value - position so that the check cannot overflow.
    if (position > largest_value || count > largest_value - position) return ERR_BAD_VALUE;
    Stored old;
    int32_t status = load(node, name, old);
    bool exists = status == 0;
    // A host attribute the system did not write is treated as absent and overwritten; other load
    // errors end the write.
    if (status < 0 && status != ERR_ENTRY_NOT_FOUND) {
        if (status != not_ours) return status;
        exists = false;  // a host attribute not written by the system: replaced
    }
    uint64_t size = position + count;
    // The inline record is the head, zeros up to the position, the old value's bytes before it,
    // then the new bytes; old bytes after position + count are dropped.
    if (size <= inline_capacity) {
        uint8_t record[sizeof(StoredHead) + inline_capacity];
        StoredHead head{type, 0};
        memcpy(record, &head, sizeof head);
        uint8_t *value = record + sizeof head;
        memset(value, 0, (size_t)position);
        if (exists && position > 0) {
            if (old.is_aside()) {
                // An aside prefix is read back from its file.
                int32_t kept = read(node, name, 0, value, (uint32_t)position);
                if (kept < 0) return kept;
            } else {
                memcpy(value, old.value, old.inline_length < position ? old.inline_length : (size_t)position);
            }
        }
        memcpy(value + position, buffer, count);
        long result = store(node, name, record, sizeof head + (size_t)size);
        if (!host::failed(result)) {
            // The old side file is unlinked only after the inline record has replaced the one
            // naming it.
            if (exists && old.is_aside()) remove_aside(old.aside.number);
            return (int32_t)count;
        }
        // Only a host refusal for size falls through to the side store; other errors end the
        // write.
        if (result != -host::enospc && result != -host::e2big) return kernel::status_from_host(result);
        // The host keeps too little with the node: the side store takes it.
    }
    // Old bytes are carried over only when the old value exists.
    return write_aside(node, name, type, exists ? &old : nullptr, position, buffer, count);
}

int32_t remove(const Node &node, const char *name) {
    Stored old;
    // Loaded first to learn a side file's number; a value not written by the system is still
    // removed from the host.
    int32_t status = load(node, name, old);
    if (status < 0 && status != not_ours) return status;
    HostName host_name;
    host_name_of(name, host_name);
    long result = host::call(host::nr_removexattr, (long)node.path, (long)host_name.text);
    if (host::failed(result)) return result == -host::enodata ? ERR_ENTRY_NOT_FOUND : kernel::status_from_host(result);
    if (status == 0 && old.is_aside()) remove_aside(old.aside.number);
    return 0;
}

// Filters the host list in place, keeping only user-namespace names without their prefix: the list
// user.a, security.x becomes the single name a, and 2 is returned for a and its NUL. A bare
// "user." is skipped.
int32_t list_names(const Node &node, char *names, size_t capacity) {
    long length = host::call(host::nr_listxattr, (long)node.path, (long)names, (long)capacity);
    if (host::failed(length)) return kernel::status_from_host(length);
    // Keep the user namespace's names, without their prefix.
    size_t kept = 0;
    for (size_t at = 0; at < (size_t)length;) {
        const char *entry = names + at;
        size_t entry_length = strlen(entry);
        if (kernel::starts_with(entry, user_prefix) && entry_length > user_prefix_length) {
            memmove(names + kept, entry + user_prefix_length, entry_length - user_prefix_length + 1);
            kept += entry_length - user_prefix_length + 1;
        }
        at += entry_length + 1;
    }
    return (int32_t)kept;
}

}  // namespace attributes
