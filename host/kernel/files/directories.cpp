// Directory streams of the gate. A directory descriptor is a host
// descriptor open on the directory. A stream opened here reads the host's
// entries in batches into a buffer of its own and hands them out from there,
// so nothing is lost between calls; on any other descriptor entries are read
// one at a time and the position is set just past each entry handed out.
// A stream's first batches go into a small buffer in its record; a directory
// that fills it gets a large one, so that long listings take few host calls.
// Large buffers of closed streams are kept, and a new stream starts in one
// of them when there is one.
//
// Mount points are reported as the system sees them: in the root directory
// the entry "boot" is the boot folder's root (listed even where the host has
// no such entry), ".." in the boot folder's root is the root, and an entry
// on which a host volume is mounted carries that volume's root. Only in the
// directories that the host's mount list names as holding mount points
// (files/mount_points) is a subdirectory asked for its status, and the
// host's mount list is looked at only when a listing meets a subdirectory.
#include "core/errors.h"
#include "core/linux.h"
#include "files/linux_files.h"
#include "files/descriptors.h"
#include "files/directories.h"
#include "files/mount_points.h"
#include "files/node_volumes.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include "core/support.h"
#include <status.h>

namespace {

using kernel::NodeIdentity;

constexpr int tracked_descriptors = 1024;
constexpr uint32_t small_batch = 4096;
constexpr uint32_t large_batch = 32768;
// The last bytes of a batch stay free: convert_plain_entry may read them.
constexpr uint32_t batch_slack = kernel::plain_entry_overread;

// Whether a host volume may be mounted on a subdirectory: asked of the
// mount table when the listing first meets a subdirectory, for most
// listings of files meet none.
enum class MountPoints : uint8_t { unknown, none, possible };

struct DirectoryState {
    bool open;          // opened by _kopendir_
    bool host_root;     // the root directory: its "boot" is the boot folder
    bool boot_root;     // the boot folder's root: its ".." is the root
    bool boot_listed;   // "boot" handed out since the start or the last rewind
    bool boot_parent;   // the boot folder's parent: an entry is the boot folder
    MountPoints mount_parent;  // a host volume may be mounted on a subdirectory
    bool end_seen;      // the host reported the end after the last entry handed out
    uint64_t boot_inode;  // the boot folder's root, as the host numbers it
    int32_t device;     // the directory's volume
    NodeIdentity node;  // the directory as the host knows it
    // Host entries read ahead and not yet handed out: in `batch`, or in
    // `large` (large_batch bytes, mapped) once the directory filled `batch`.
    uint32_t batch_length;
    uint32_t batch_next;
    uint8_t *large;
    alignas(8) uint8_t batch[small_batch];
};

// The records are mapped in blocks, a block when a descriptor in it first
// becomes a stream: most teams open none, and under the emulator every
// page a team maps, used or not, costs each fork and each end of a team.
constexpr int states_per_block = 32;
DirectoryState *state_blocks[tracked_descriptors / states_per_block];
KERNEL_MUTEX(state_blocks_lock);

DirectoryState *existing_state(int fd) {
    DirectoryState *block = __atomic_load_n(&state_blocks[fd / states_per_block], __ATOMIC_ACQUIRE);
    return block ? &block[fd % states_per_block] : nullptr;
}

// The record for a new stream on `fd` (below tracked_descriptors); null
// when there is no memory for its block.
DirectoryState *state_for_stream(int fd) {
    if (DirectoryState *state = existing_state(fd)) return state;
    kernel::MutexHolder holder(state_blocks_lock);
    DirectoryState *&block = state_blocks[fd / states_per_block];
    if (!block) {
        void *memory = host::mmap(nullptr, states_per_block * sizeof(DirectoryState),
                                  host::prot_read | host::prot_write, host::map_private | host::map_anonymous, -1, 0);
        if (host::failed((long)memory)) return nullptr;
        __atomic_store_n(&block, (DirectoryState *)memory, __ATOMIC_RELEASE);
    }
    return &block[fd % states_per_block];
}

// Describes the directory `fd` is open on; `place`, when given, is the path
// it was opened by, a link at its end not followed, which may tell its
// volume without a look at the descriptor's full path.
int32_t describe(int fd, DirectoryState &state, const kernel::HostPath *place = nullptr) {
    host::Statx status{};
    long result = host::statx(fd, "", host::at_empty_path, &status);
    if (host::failed(result)) return kernel::status_from_host(result);
    const kernel::BootFolder &boot = kernel::boot_folder();
    // Field by field: the batch buffer needs no clearing.
    state.open = false;
    state.boot_listed = false;
    state.end_seen = false;
    state.batch_length = state.batch_next = 0;
    state.large = nullptr;
    state.node = kernel::identity_of(status);
    state.device = place ? kernel::device_of_place(*place, status, fd) : kernel::device_of_node(fd, status);
    state.host_root = kernel::same_node(state.node, kernel::host_root());
    state.boot_root = boot.present && kernel::same_node(state.node, boot.root);
    state.boot_inode = boot.root.inode;
    state.boot_parent = boot.present && kernel::same_node(state.node, boot.parent);
    state.mount_parent = MountPoints::unknown;
    return 0;
}

uint8_t *batch_of(DirectoryState &state) { return state.large ? state.large : state.batch; }

// Large buffers of closed streams, kept for the next ones: a program that
// lists large directories over and over maps memory once.
constexpr int kept_capacity = 4;
uint8_t *kept_batches[kept_capacity];
int kept_count;
KERNEL_MUTEX(kept_lock);

uint8_t *take_kept_batch() {
    kernel::MutexHolder holder(kept_lock);
    return kept_count > 0 ? kept_batches[--kept_count] : nullptr;
}

uint8_t *take_large_batch() {
    if (uint8_t *kept = take_kept_batch()) return kept;
    void *memory = host::mmap(nullptr, large_batch, host::prot_read | host::prot_write,
                              host::map_private | host::map_anonymous, -1, 0);
    return host::failed((long)memory) ? nullptr : (uint8_t *)memory;
}

// A stream starts in a large buffer when one is kept, which costs nothing;
// else a directory whose entries filled the small buffer is read on in
// large batches, and without memory for them it goes on in small ones.
void grow_batch(DirectoryState &state) {
    if (state.large) return;
    if (state.batch_length == 0) {
        state.large = take_kept_batch();
        return;
    }
    if (state.batch_length + 512 < small_batch) return;
    state.large = take_large_batch();
}

void release_batch(DirectoryState &state) {
    uint8_t *large = state.large;
    state.large = nullptr;
    if (!large) return;
    {
        kernel::MutexHolder holder(kept_lock);
        if (kept_count < kept_capacity) {
            kept_batches[kept_count++] = large;
            return;
        }
    }
    host::munmap(large, large_batch);
}

DirectoryState *tracked(int fd) {
    if (fd < 0 || fd >= tracked_descriptors) return nullptr;
    DirectoryState *state = existing_state(fd);
    return state && state->open ? state : nullptr;
}

bool is_named(const char *name, const char *expected) { return kernel::compare_strings(name, expected) == 0; }

// A host entry of the stream, left unconsumed in `buffer`.
struct PendingEntry {
    alignas(8) uint8_t buffer[1024];
    const host::Dirent64 *entry;
};

// 1: an entry is pending; 0: the end; negative: a status code.
int32_t peek_entry(int fd, DirectoryState &state, PendingEntry &pending) {
    if (state.open) {
        if (state.batch_next >= state.batch_length) {
            if (state.end_seen) {
                // Reported once, at the call after the one that found it.
                state.end_seen = false;
                return 0;
            }
            grow_batch(state);
            uint32_t capacity = (state.large ? large_batch : small_batch) - batch_slack;
            long result = host::call(host::nr_getdents64, fd, (long)batch_of(state), (long)capacity);
            if (host::failed(result)) return kernel::status_from_host(result);
            state.batch_length = (uint32_t)result;
            state.batch_next = 0;
            if (result == 0) return 0;
        }
        pending.entry = (const host::Dirent64 *)(batch_of(state) + state.batch_next);
        return 1;
    }
    long result = host::call(host::nr_getdents64, fd, (long)pending.buffer, (long)sizeof pending.buffer);
    if (host::failed(result)) return kernel::status_from_host(result);
    if (result == 0) return 0;
    pending.entry = (const host::Dirent64 *)pending.buffer;
    return 1;
}

// Moves a descriptor not opened here just past the entry handed out
// (getdents may have read more).
int32_t seek_past(int fd, const host::Dirent64 &entry) {
    int64_t position = 0;
    long result = host::call(host::nr_llseek, fd, (long)(entry.next_offset >> 32),
                             (long)(uint32_t)entry.next_offset, (long)&position, host::seek_set);
    return host::failed(result) ? kernel::status_from_host(result) : 0;
}

inline bool may_be_directory(const host::Dirent64 &entry) {
    return entry.type == host::dt_directory || entry.type == host::dt_unknown;
}

// Whether the system reports an entry differently from the host: a dotted
// name, an entry of the root or of the boot folder's parent, or a
// subdirectory where volumes are mounted. Most entries are none of these.
inline bool may_be_special(const DirectoryState &state, const host::Dirent64 &entry) {
    if (entry.name[0] == '.' || state.host_root) return true;
    if (state.boot_parent && entry.inode == state.boot_inode) return true;
    return state.mount_parent != MountPoints::none && may_be_directory(entry);
}

// The device and node number the system reports for an entry that may be
// special (may_be_special).
__attribute__((noinline)) kernel::EntryFacts special_facts(int fd, DirectoryState &state, const host::Dirent64 &entry) {
    kernel::EntryFacts facts{state.device, entry.inode, state.device, state.node.inode};
    bool dotted = entry.name[0] == '.';
    if (dotted && is_named(entry.name, ".")) return facts;
    if (dotted && is_named(entry.name, "..")) {
        if (state.boot_root) {
            const NodeIdentity &root = kernel::host_root();
            facts.device = kernel::device_number(root.major, root.minor);
            facts.inode = root.inode;
        }
        return facts;
    }
    if (state.host_root && kernel::boot_folder().present && is_named(entry.name, "boot")) {
        state.boot_listed = true;
        facts.device = kernel::boot_device;
        facts.inode = state.boot_inode;
        return facts;
    }
    if (state.boot_parent && entry.inode == state.boot_inode) {
        facts.device = kernel::boot_device;  // the boot folder seen from its host parent
        return facts;
    }
    if (state.mount_parent == MountPoints::unknown && may_be_directory(entry))
        state.mount_parent = kernel::may_hold_mount_points(state.node) ? MountPoints::possible : MountPoints::none;
    if (state.mount_parent == MountPoints::possible && may_be_directory(entry)) {
        // A host volume mounted here: the entry is that volume's root.
        host::Statx status{};
        if (!host::failed(host::statx(fd, entry.name, host::at_symlink_nofollow, &status)) &&
            (status.dev_major != state.node.major || status.dev_minor != state.node.minor)) {
            facts.device = kernel::device_number(status.dev_major, status.dev_minor);
            facts.inode = status.inode;
        }
    }
    return facts;
}

// The root's "boot" entry when the host's root has none.
const host::Dirent64 &boot_entry(PendingEntry &pending) {
    auto *entry = (host::Dirent64 *)pending.buffer;
    memset(entry, 0, sizeof pending.buffer);
    entry->inode = kernel::boot_folder().root.inode;
    entry->type = host::dt_directory;
    entry->record_length = (uint16_t)((offsetof(host::Dirent64, name) + 5 + 7) & ~7u);
    memcpy(entry->name, "boot", 5);
    return *entry;
}

// A run of plain entries to convert: from `next` up to `end` in the batch,
// into `out` while a record fits before `limit` (the buffer's end less
// plain_entry_slack), at most `left` of them.
struct PlainRun {
    const uint8_t *next;
    const uint8_t *end;
    uint8_t *out;
    const uint8_t *limit;
    int32_t left;
};

// The shortest record convert_plain_entry writes: a name of one character.
constexpr uint32_t shortest_record = 28;

// Converts the run's entries up to the first that may be special: a dotted
// name always; an entry with the boot folder's node number where the
// directory is the boot folder's parent (`boot_parent`); a subdirectory
// where one may carry a mounted volume (`watch_directories`). Each kind of
// directory gets a loop of its own with only the checks it needs; the
// count is watched only where it may end the run before the buffer does
// (`counted`).
template <bool boot_parent, bool watch_directories, bool counted>
int32_t convert_plain_run(PlainRun &run, const kernel::SharedEntryFacts &facts, uint64_t boot_inode) {
    const uint8_t *next = run.next;
    uint8_t *out = run.out;
    int32_t converted = 0;
    while (next < run.end) {
        if (counted && converted == run.left) break;
        const auto &entry = *(const host::Dirent64 *)next;
        if (entry.name[0] == '.') break;
        if (boot_parent && entry.inode == boot_inode) break;
        if (watch_directories && may_be_directory(entry)) break;
        uint32_t length = entry.record_length;
        // Near the buffer's end the exact conversion takes over.
        if (out + length > run.limit) break;
        out += kernel::convert_plain_entry(entry, facts, out);
        next += length;
        converted++;
    }
    run.next = next;
    run.out = out;
    return converted;
}

template <bool boot_parent, bool watch_directories>
int32_t convert_plain_run(PlainRun &run, const kernel::SharedEntryFacts &facts, uint64_t boot_inode) {
    // Every record takes shortest_record bytes or more below the limit.
    bool counted = (uint32_t)(run.limit - run.out) / shortest_record >= (uint32_t)run.left;
    return counted ? convert_plain_run<boot_parent, watch_directories, true>(run, facts, boot_inode)
                   : convert_plain_run<boot_parent, watch_directories, false>(run, facts, boot_inode);
}

// Hands out the plain entries (none of may_be_special's) that lie ready in
// the stream's batch, up to the first other one, `count` entries or a full
// `buffer`; returns how many, `used` advanced past them. The loop every
// long listing spends its time in, so it keeps to the least work: the
// facts all entries share are made once, and records are written in whole
// pieces (convert_plain_entry).
__attribute__((noinline)) int32_t hand_out_plain(DirectoryState &state, uint8_t *buffer, uint32_t size,
                                                 int32_t count, uint32_t &used) {
    if (state.host_root || size - used < kernel::plain_entry_slack) return 0;
    const uint8_t *batch = batch_of(state);
    PlainRun run{batch + state.batch_next, batch + state.batch_length, buffer + used,
                 buffer + size - kernel::plain_entry_slack, count};
    const kernel::SharedEntryFacts facts = kernel::shared_entry_facts(state.device, state.node.inode);
    bool watch = state.mount_parent != MountPoints::none;
    int32_t converted;
    if (state.boot_parent)
        converted = watch ? convert_plain_run<true, true>(run, facts, state.boot_inode)
                          : convert_plain_run<true, false>(run, facts, state.boot_inode);
    else
        converted = watch ? convert_plain_run<false, true>(run, facts, 0)
                          : convert_plain_run<false, false>(run, facts, 0);
    state.batch_next = (uint32_t)(run.next - batch);
    used = (uint32_t)(run.out - buffer);
    return converted;
}

}  // namespace

extern "C" {

// Opens a directory stream on a path (base -1 or a directory descriptor), or
// with a null path on the directory the descriptor `base` is open on. The
// last argument is reserved and must be 0.
int32_t kcall__kopendir_(int32_t base, const char *path, int32_t reserved) {
    if (reserved != 0) return ERR_BAD_VALUE;
    kernel::HostPath place;
    const kernel::HostPath *named = nullptr;
    long flags = host::o_rdonly | host::o_directory | host::o_cloexec | host::o_largefile;
    long result;
    if (path) {
        int32_t status = kernel::resolve_path(base, path, place);
        if (status < 0) return status;
        // A directory that is no link is described by the path that named
        // it; a link (refused with "not a directory" or "too many links")
        // is opened again, followed.
        result = host::call(host::nr_openat, place.directory, (long)place.path, flags | host::o_nofollow);
        if (result == -host::enotdir || result == -host::eloop)
            result = host::call(host::nr_openat, place.directory, (long)place.path, flags);
        else
            named = &place;
    } else {
        place.directory = base;
        memcpy(place.path, ".", 2);
        result = host::call(host::nr_openat, place.directory, (long)place.path, flags);
    }
    int32_t fd = kernel::program_descriptor(result);
    if (fd < 0) return fd;
    // Without a record of its own the stream is read as any other
    // descriptor is, an entry at a time.
    DirectoryState untracked;
    DirectoryState *record = fd < tracked_descriptors ? state_for_stream((int)fd) : nullptr;
    DirectoryState &state = record ? *record : untracked;
    int32_t status = describe((int)fd, state, named);
    if (status < 0) {
        host::close((int)fd);
        return status;
    }
    state.open = true;
    return fd;
}

// Stores up to `count` entries into `buffer` (`size` bytes), each
// d_reclen bytes long; returns how many, 0 at the end of the directory.
int32_t kcall__kreaddir_(int32_t fd, uint8_t *buffer, uint32_t size, int32_t count) {
    if (!buffer) return ERR_BAD_ADDRESS;
    if (count < 1) return ERR_BAD_VALUE;
    DirectoryState untracked;
    DirectoryState *state = tracked(fd);
    if (!state) {
        // Not opened here (or beyond the table): described afresh each time.
        int32_t status = describe(fd, untracked);
        if (status < 0) return status;
        state = &untracked;
    }
    PendingEntry pending;
    int32_t stored = 0;
    uint32_t used = 0;
    while (stored < count) {
        if (state->open) {
            stored += hand_out_plain(*state, buffer, size, count - stored, used);
            if (stored == count) break;
        }
        const host::Dirent64 *entry;
        bool synthetic = false;
        if (state->open && state->batch_next < state->batch_length) {
            entry = (const host::Dirent64 *)(batch_of(*state) + state->batch_next);
        } else {
            int32_t found = peek_entry(fd, *state, pending);
            if (found < 0) return stored ? stored : found;
            if (found == 0) {
                if (stored && state->open) state->end_seen = true;
                // Only a stream opened here remembers that "boot" was listed.
                bool owes_boot = state->open && state->host_root && !state->boot_listed;
                if (!owes_boot || !kernel::boot_folder().present) break;
                state->end_seen = false;
                pending.entry = &boot_entry(pending);
                synthetic = true;
            }
            entry = pending.entry;
        }
        size_t name_length = kernel::host_name_length(*entry);
        size_t length = kernel::entry_record_length(name_length);
        if (used + length > size) {
            if (stored == 0) return ERR_BAD_VALUE;
            break;
        }
        kernel::EntryFacts facts{state->device, entry->inode, state->device, state->node.inode};
        if (may_be_special(*state, *entry)) facts = special_facts(fd, *state, *entry);
        if (state->open) {
            if (!synthetic) state->batch_next += entry->record_length;
        } else {
            int32_t status = seek_past(fd, *entry);
            if (status < 0) return stored ? stored : status;
        }
        kernel::convert_entry(*entry, name_length, facts, buffer + used);
        used += length;
        stored++;
    }
    return stored;
}

int32_t kcall__krewinddir_(int32_t fd) {
    int64_t position = 0;
    long result = host::call(host::nr_llseek, fd, 0, 0, (long)&position, host::seek_set);
    if (host::failed(result)) return kernel::status_from_host(result);
    if (DirectoryState *state = tracked(fd)) {
        state->boot_listed = false;
        state->end_seen = false;
        state->batch_length = state->batch_next = 0;
        state->mount_parent = MountPoints::unknown;
    }
    return 0;
}

int32_t kcall__kclosedir_(int32_t fd) {
    kernel::forget_directory(fd);
    return kernel::host_result(host::close(fd));
}

}  // extern "C"

// What a stream read ahead belongs to the directory open on the number, not
// to the number: every call that closes or replaces a descriptor forgets it.
void kernel::forget_directory(int32_t fd) {
    if (DirectoryState *state = tracked(fd)) {
        release_batch(*state);
        state->open = false;
    }
}
