/*
 * Keeps each index as an append-only host file in a per-device folder under the boot folder, named
 * from the hex of the index name, holding a FileHead and then records padded to 4 bytes. create
 * writes the head. attribute_changed builds one record for a node's current value, and
 * append_record adds it under an exclusive flock. load reads the whole file under the same lock,
 * keeps each node's newest record through a NodeTable and drops removed nodes; it may call compact
 * to rewrite the file through a rename. describe and fill_directory answer for the three built-in
 * indices without any file.
 */
#include "attributes/indices.h"
#include "attributes/attribute_store.h"
#include "core/errors.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include "files/volumes.h"
#include <fs_attr.h>
#include <status.h>

namespace indices {

namespace {

constexpr uint32_t file_magic = 0x31584954;  // "TIX1"
// value_length of a record whose node no longer holds a value of the index's type; such a record
// carries no value bytes.
constexpr uint32_t removed = 0xFFFFFFFF;

// Written once by create at offset 0; compact copies it unchanged, so the type and creation time
// survive rewrites.
struct FileHead {
    uint32_t magic;
    uint32_t type;
    uint32_t flags;
    int32_t created;
};
struct RecordHead {
    uint32_t length;        // of the whole record, a multiple of 4
    uint32_t value_length;  // `removed`: the node has no value any more
    uint64_t inode;
    uint32_t path_length;   // without the NUL that follows the path
};
// Records are read and written as raw bytes, so the layout must be exactly these sizes; RecordHead
// is 20 bytes only where uint64_t is 4-byte aligned inside structs, as on i386.
static_assert(sizeof(FileHead) == 16 && sizeof(RecordHead) == 20);

struct IndexPath {
    char text[kernel::host_path_capacity];
};

// The device number is printed in hex: device 10 gets the folder ".indices/a".
void folder_of(int32_t device, char *folder) {
    kernel::print_to(folder, kernel::host_path_capacity, "%s/.indices/%x", kernel::boot_folder().canonical,
                     (uint32_t)device);
}

// Encodes each name byte as two lowercase hex digits after 'i', so any byte can appear in a file
// name: "ab" becomes "i6162". The loop stops while three bytes remain, leaving room for two digits
// and the NUL.
void path_of(int32_t device, const char *name, IndexPath &out) {
    folder_of(device, out.text);
    size_t at = strlen(out.text);
    const char digits[] = "0123456789abcdef";
    out.text[at++] = '/';
    out.text[at++] = 'i';
    for (const char *c = name; *c && at + 3 < sizeof out.text; c++) {
        out.text[at++] = digits[(uint8_t)*c >> 4];
        out.text[at++] = digits[(uint8_t)*c & 15];
    }
    out.text[at] = 0;
}

// The index name a file of the folder stands for, or false.
bool name_of_file(const char *file, char *name) {
    if (file[0] != 'i') return false;
    size_t length = strlen(file + 1);
    if (length == 0 || length % 2 || length / 2 >= name_capacity) return false;
    auto digit = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    for (size_t i = 0; i < length / 2; i++) name[i] = (char)(digit(file[1 + 2 * i]) * 16 + digit(file[2 + 2 * i]));
    name[length / 2] = 0;
    return true;
}

// Makes ".indices" first and then the device folder inside it; results are ignored, so folders
// that already exist do no harm.
void make_folders(int32_t device) {
    char folder[kernel::host_path_capacity];
    kernel::print_to(folder, sizeof folder, "%s/.indices", kernel::boot_folder().canonical);
    host::call(host::nr_mkdirat, host::at_fdcwd, (long)folder, 0700);
    folder_of(device, folder);
    host::call(host::nr_mkdirat, host::at_fdcwd, (long)folder, 0700);
}

long open_index(int32_t device, const char *name, long flags) {
    IndexPath path;
    path_of(device, name, path);
    // The mode 0600 applies only when the flags include o_creat.
    return host::call(host::nr_open, (long)path.text, flags | host::o_cloexec | host::o_largefile, 0600);
}

// pread at offset 0 leaves the descriptor's position alone; a short read or a wrong magic means
// the file is not an index.
bool read_head(long fd, FileHead &head) {
    long got = linux_call6(host::nr_pread64, fd, (long)&head, sizeof head, 0, 0, 0);
    return got == (long)sizeof head && head.magic == file_magic;
}

// Callers pass only a built-in other than none; last_modified falls to the default.
uint32_t type_of_built_in(BuiltIn which) {
    switch (which) {
    case BuiltIn::name: return ATTR_TYPE_STRING;
    case BuiltIn::size: return ATTR_TYPE_INT64;
    default: return ATTR_TYPE_TIME;
    }
}

// fill_directory lists these first on every volume, in this order.
const char *const built_in_names[] = {"name", "size", "last_modified"};

// The value an index of `type` keeps for the attribute, or false when the
// node has none of that type.
bool index_value(int fd, const char *name, uint32_t type, uint8_t *value, uint32_t &length) {
    attributes::Node node;
    attributes::node_of_descriptor(fd, node);
    attributes::Facts facts;
    if (attributes::describe(node, name, facts) < 0 || facts.type != type) return false;
    int32_t got = attributes::read(node, name, 0, value, key_capacity);
    if (got < 0) return false;
    length = (uint32_t)got;
    return true;
}

// Appends one record while holding the file's lock; a file replaced by a
// compaction meanwhile is opened again.
void append_record(int32_t device, const char *name, const void *record, size_t length) {
    for (int attempt = 0; attempt < 4; attempt++) {
        long fd = open_index(device, name, host::o_wronly | host::o_append);
        if (host::failed(fd)) return;
        host::call(host::nr_flock, fd, host::lock_exclusive);
        host::Statx status{};
        bool current = !host::failed(host::statx(fd, "", host::at_empty_path, &status)) && status.links > 0;
        if (current) host::write((int)fd, record, length);
        host::close((int)fd);  // gives the lock back
        if (current) return;
    }
}

// Open addressing from node numbers to their newest entry.
struct NodeTable {
    attributes::ScopedBuffer slots;
    uint32_t mask = 0;
    bool prepare(uint32_t expected) {
        uint32_t size = 16;
        while (size < expected * 2) size *= 2;
        mask = size - 1;
        if (!slots.reserve(size * sizeof(int32_t))) return false;
        memset(slots.data(), 0xFF, size * sizeof(int32_t));
        return true;
    }
    int32_t *slot_of(uint64_t inode, const Entry *entries) {
        auto *table = (int32_t *)slots.data();
        // Multiplies the node number by a fixed odd constant and keeps bits 32 and up, masked to
        // the table; linear probing then moves on until it finds an empty slot or the same node.
        for (uint32_t at = (uint32_t)(inode * 0x9E3779B97F4A7C15ull >> 32) & mask;; at = (at + 1) & mask)
            if (table[at] < 0 || entries[table[at]].inode == inode) return &table[at];
    }
};

// Rewrites an index file with its live entries when old records are most
// of it. The caller holds the file's lock.
void compact(int32_t device, const char *name, const FileHead &head, const Entry *entries, uint32_t count) {
    IndexPath path, fresh;
    path_of(device, name, path);
    kernel::print_to(fresh.text, sizeof fresh.text, "%s.new", path.text);
    long fd = host::call(host::nr_open, (long)fresh.text,
                         host::o_wronly | host::o_creat | host::o_trunc | host::o_cloexec | host::o_largefile, 0600);
    if (host::failed(fd)) return;
    bool good = host::write((int)fd, &head, sizeof head) == (long)sizeof head;
    uint8_t record[sizeof(RecordHead) + kernel::host_path_capacity + key_capacity + 4];
    for (uint32_t i = 0; good && i < count; i++) {
        const Entry &entry = entries[i];
        RecordHead record_head{0, entry.value_length, entry.inode, (uint32_t)strlen(entry.host_path)};
        size_t length = sizeof record_head + record_head.path_length + 1 + entry.value_length;
        // Same layout and 4-byte rounding as the records attribute_changed builds; the memset
        // zeroes the padding.
        record_head.length = (uint32_t)((length + 3) & ~(size_t)3);
        memset(record, 0, record_head.length);
        memcpy(record, &record_head, sizeof record_head);
        memcpy(record + sizeof record_head, entry.host_path, record_head.path_length);
        memcpy(record + sizeof record_head + record_head.path_length + 1, entry.value, entry.value_length);
        good = host::write((int)fd, record, record_head.length) == (long)record_head.length;
    }
    host::close((int)fd);
    if (good) good = !host::failed(host::call(host::nr_rename, (long)fresh.text, (long)path.text));
    if (!good) host::call(host::nr_unlink, (long)fresh.text);
}

}  // namespace

BuiltIn built_in(const char *name) {
    if (kernel::compare_strings(name, "name") == 0) return BuiltIn::name;
    if (kernel::compare_strings(name, "size") == 0) return BuiltIn::size;
    if (kernel::compare_strings(name, "last_modified") == 0) return BuiltIn::last_modified;
    return BuiltIn::none;
}

int32_t describe(int32_t device, const char *name, Facts &facts) {
    // A built-in reports only its type; size, times and ids stay zero.
    facts = {};
    BuiltIn which = built_in(name);
    if (which != BuiltIn::none) {
        facts.type = type_of_built_in(which);
        return 0;
    }
    long fd = open_index(device, name, host::o_rdonly);
    // A missing file maps to ERR_ENTRY_NOT_FOUND rather than to the host's code.
    if (fd == -host::enoent) return ERR_ENTRY_NOT_FOUND;
    if (host::failed(fd)) return kernel::status_from_host(fd);
    FileHead head;
    host::Statx status{};
    bool good = read_head(fd, head) && !host::failed(host::statx(fd, "", host::at_empty_path, &status));
    host::close((int)fd);
    if (!good) return ERR_ENTRY_NOT_FOUND;
    facts.type = head.type;
    facts.size = status.size;
    facts.modification_time = (int32_t)status.modification_time.seconds;
    // The creation time is the one create stored in the head; the other facts come from the file's
    // own status.
    facts.creation_time = head.created;
    facts.uid = status.uid;
    facts.gid = status.gid;
    return 0;
}

int32_t create(int32_t device, const char *name, uint32_t type, uint32_t flags) {
    // Built-in names always exist, so creating one reports ERR_FILE_EXISTS.
    if (built_in(name) != BuiltIn::none) return ERR_FILE_EXISTS;
    char root[kernel::host_path_capacity];
    // Checks that the device names a volume before any folder is made.
    int32_t status = kernel::volume_root(device, root);
    if (status < 0) return status;
    make_folders(device);
    // o_excl makes a second create of the same name fail with eexist.
    long fd = open_index(device, name, host::o_wronly | host::o_creat | host::o_excl);
    if (fd == -host::eexist) return ERR_FILE_EXISTS;
    if (host::failed(fd)) return kernel::status_from_host(fd);
    host::Timespec now{};
    host::clock_gettime(host::clock_realtime, &now);
    FileHead head{file_magic, type, flags, (int32_t)now.seconds};
    long written = host::write((int)fd, &head, sizeof head);
    host::close((int)fd);
    // A failed or short write leaves no headless file behind: the file is unlinked. A short write
    // without a host error reports ERR_DEVICE_FULL.
    if (written != (long)sizeof head) {
        IndexPath path;
        path_of(device, name, path);
        host::call(host::nr_unlink, (long)path.text);
        return host::failed(written) ? kernel::status_from_host(written) : ERR_DEVICE_FULL;
    }
    return 0;
}

int32_t remove(int32_t device, const char *name) {
    if (built_in(name) != BuiltIn::none) return ERR_NOT_ALLOWED;
    IndexPath path;
    path_of(device, name, path);
    long result = host::call(host::nr_unlink, (long)path.text);
    if (result == -host::enoent) return ERR_ENTRY_NOT_FOUND;
    return kernel::host_result(result) < 0 ? kernel::host_result(result) : 0;
}

int32_t fill_directory(const listings::Source &source, attributes::Buffer &entries) {
    char root[kernel::host_path_capacity];
    int32_t status = kernel::volume_root(source.device, root);
    if (status < 0) return status;
    kernel::EntryFacts facts{source.device, 0, source.device, 0};
    for (const char *name : built_in_names)
        if (!listings::add_entry(entries, name, facts)) return ERR_NO_MEMORY;
    char folder[kernel::host_path_capacity];
    folder_of(source.device, folder);
    long fd = host::call(host::nr_open, (long)folder, host::o_rdonly | host::o_directory | host::o_cloexec);
    if (host::failed(fd)) return 0;  // no index made on this volume yet
    alignas(8) uint8_t batch[4096];
    for (;;) {
        long length = host::call(host::nr_getdents64, fd, (long)batch, sizeof batch);
        // getdents64 returns 0 at the end; an error also ends the listing without failing it.
        if (host::failed(length) || length == 0) break;
        for (long at = 0; at < length;) {
            const auto *entry = (const host::Dirent64 *)(batch + at);
            char name[name_capacity];
            facts.inode = entry->inode;
            // Files that do not decode, such as "." and "..", are skipped; every other file
            // becomes an entry named by its decoded index name and carrying its inode.
            if (name_of_file(entry->name, name) && !listings::add_entry(entries, name, facts)) {
                host::close((int)fd);
                return ERR_NO_MEMORY;
            }
            at += entry->record_length;
        }
    }
    host::close((int)fd);
    return 0;
}

void attribute_changed(int fd, const char *name) {
    // Empty names and names of 121 bytes or more can have no index file, so nothing is looked up
    // for them.
    if (kernel::compare_strings(name, "") == 0 || strlen(name) >= name_capacity) return;
    host::Statx status{};
    if (host::failed(host::statx(fd, "", host::at_empty_path, &status))) return;
    int32_t device = kernel::device_of_node(fd, status);
    // The file is opened only to confirm the index exists and to learn its type, which decides
    // whether the node's value qualifies.
    long index = open_index(device, name, host::o_rdonly);
    if (host::failed(index)) return;  // no index of that name: nothing to keep
    FileHead head;
    bool good = read_head(index, head);
    host::close((int)index);
    if (!good) return;
    uint8_t record[sizeof(RecordHead) + kernel::host_path_capacity + key_capacity + 4];
    // The path goes straight after the record head's place in the buffer and the value after the
    // path's NUL, so the record is built in place.
    char *path = (char *)record + sizeof(RecordHead);
    if (attributes::host_path_of(fd, path) < 0) return;
    RecordHead record_head{0, removed, status.inode, (uint32_t)strlen(path)};
    uint8_t *value = (uint8_t *)path + record_head.path_length + 1;
    uint32_t value_length = 0;
    // If the node lacks the attribute or has it with another type, value_length stays `removed`
    // and the record marks the node as gone from the index.
    if (index_value(fd, name, head.type, value, value_length)) record_head.value_length = value_length;
    size_t length = sizeof record_head + record_head.path_length + 1 +
                    (record_head.value_length == removed ? 0 : value_length);
    // Rounds up to 4: a 10-byte path and an 8-byte value give 20 + 10 + 1 + 8 = 39, stored as 40
    // with one zero byte.
    record_head.length = (uint32_t)((length + 3) & ~(size_t)3);
    memset(record + length, 0, record_head.length - length);
    memcpy(record, &record_head, sizeof record_head);
    append_record(device, name, record, record_head.length);
}

int32_t load(int32_t device, const char *name, attributes::Buffer &storage, attributes::Buffer &entries,
             uint32_t &type) {
    long fd = open_index(device, name, host::o_rdonly);
    if (fd == -host::enoent) return ERR_ENTRY_NOT_FOUND;
    if (host::failed(fd)) return kernel::status_from_host(fd);
    // The exclusive lock keeps appends out while the file is read and while compact replaces it;
    // closing the file gives it back.
    host::call(host::nr_flock, fd, host::lock_exclusive);
    host::Statx status{};
    long result = host::statx(fd, "", host::at_empty_path, &status);
    // At least one byte is reserved, so data() is valid even for an empty file.
    if (!host::failed(result) && !storage.reserve((size_t)status.size + 1)) result = -host::enomem;
    size_t length = 0;
    // read may return fewer bytes than asked, hence the loop; a return of 0 ends it early, with
    // length short of the size.
    while (!host::failed(result) && length < status.size) {
        result = host::call(host::nr_read, fd, (long)(storage.data() + length), (long)(status.size - length));
        if (result <= 0) break;
        length += (size_t)result;
    }
    FileHead head;
    // A file shorter than a head is treated as no index.
    if (host::failed(result) || length < sizeof head) {
        host::close((int)fd);
        return host::failed(result) ? kernel::status_from_host(result) : ERR_ENTRY_NOT_FOUND;
    }
    storage.set_length(length);
    memcpy(&head, storage.data(), sizeof head);
    type = head.type;
    // Every record, newest per node kept.
    uint32_t records = 0;
    // The first pass only counts whole records. One with a length under a record head, or one that
    // runs past the end, stops the walk, so a torn tail is ignored.
    for (size_t at = sizeof head; at + sizeof(RecordHead) <= length;) {
        const auto *record = (const RecordHead *)(storage.data() + at);
        if (record->length < sizeof(RecordHead) || at + record->length > length) break;
        records++;
        at += record->length;
    }
    NodeTable table;
    // The +1 gives an index with no records a buffer all the same.
    if (!table.prepare(records) || !entries.reserve(records * sizeof(Entry) + 1)) {
        host::close((int)fd);
        return ERR_NO_MEMORY;
    }
    auto *list = (Entry *)entries.data();
    uint32_t count = 0;
    uint32_t total = records;
    // The second pass walks exactly the counted records. The position advances before the sanity
    // check, so a bad record is skipped without losing the place.
    for (size_t at = sizeof head; records--;) {
        const auto *record = (const RecordHead *)(storage.data() + at);
        char *path = (char *)storage.data() + at + sizeof(RecordHead);
        bool sane = sizeof(RecordHead) + record->path_length + 1 <= record->length &&
                    (record->value_length == removed ||
                     sizeof(RecordHead) + record->path_length + 1 + record->value_length <= record->length);
        at += record->length;
        if (!sane) continue;
        // The NUL is written into storage itself; host_path points there, so storage must outlive
        // the entries.
        path[record->path_length] = 0;
        int32_t *slot = table.slot_of(record->inode, list);
        // A node's first record claims the next list position. Later records of the same node
        // overwrite its fields, so the newest wins while the position stays that of the first.
        if (*slot < 0) {
            *slot = (int32_t)count;
            list[count++] = {record->inode, nullptr, nullptr, 0};
        }
        Entry &entry = list[*slot];
        entry.host_path = path;
        entry.value = (const uint8_t *)path + record->path_length + 1;
        entry.value_length = record->value_length;
    }
    // Nodes whose newest record says they left the index drop out.
    uint32_t live = 0;
    for (uint32_t i = 0; i < count; i++)
        if (list[i].value_length != removed) list[live++] = list[i];
    entries.set_length(live * sizeof(Entry));
    // Rewrites only when dead records far outnumber live ones: 3000 records with 900 live exceed
    // 2*900+1024 = 2824, so the file is compacted, while 2800 records would not be.
    if (total > 2 * live + 1024) compact(device, name, head, list, live);
    host::close((int)fd);
    return 0;
}

}  // namespace indices
