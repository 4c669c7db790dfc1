// The host's status, directory-entry and volume records to the system's,
// and the system's device identifiers of host nodes.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "records.h"
#include "files/linux_files.h"
#include "core/support.h"

namespace kernel {

// The boot folder's volume. Host volumes are identified by their host device
// numbers packed into 31 bits, which never reach this value in practice (it
// would be minor number 0x7F000 of the unnamed devices).
constexpr int32_t boot_device = 0x7F000000;

// A host device number as the system's device identifier.
inline int32_t device_number(uint32_t major, uint32_t minor) {
    uint32_t packed = (minor & 0xFFu) | ((major & 0xFFFu) << 8) | ((minor & ~0xFFu) << 12);
    return (int32_t)(packed & 0x7FFFFFFFu);
}
// The system's device of the node that `fd` is open on, whose host status
// is `status`: the boot folder's volume for nodes inside it.
int32_t device_of_node(int fd, const host::Statx &status);

// Reads the status of the node `fd` is open on into the system's record.
int32_t status_of_descriptor(int fd, kernel_stat &out);

// What an entry is, beyond the host's entry: the volume and node number the
// system reports (they differ from the host's at mount points).
struct EntryFacts {
    int32_t device;
    uint64_t inode;
    int32_t directory_device;
    uint64_t directory_inode;
};

// The size of the system's record for a name of `name_length` characters.
inline size_t entry_record_length(size_t name_length) {
    size_t length = offsetof(kernel_dirent, d_name) + name_length + 1;
    return (length + 3) & ~(size_t)3;
}

// The conversions: one per record.
void convert_status(const host::Statx &from, int32_t device, kernel_stat &to);
// Writes an entry of the kernel's own listings (at most 257 bytes of name):
// entry_record_length(strlen(name)) bytes at `to`. Inline, for it runs once
// for every entry a directory hands out.
inline void write_entry(const char *name, const EntryFacts &facts, uint8_t *to) {
    // Field by field: only the record's own bytes belong to this entry.
    auto *record = (kernel_dirent *)to;
    record->d_dev = facts.device;
    record->d_pdev = facts.directory_device;
    record->d_ino = (ino_t)facts.inode;
    record->d_pino = (ino_t)facts.directory_inode;
    char *out = record->d_name;
    size_t name_length = 0;
    while ((out[name_length] = name[name_length]) != 0) name_length++;
    size_t length = entry_record_length(name_length);
    record->d_reclen = (unsigned short)length;
    for (size_t at = offsetof(kernel_dirent, d_name) + name_length + 1; at < length; at++) to[at] = 0;
}
// The length of a host entry's name. The host's record holds the name, its
// NUL and at most seven bytes of padding after a 19-byte head, so the search
// starts at most eight bytes before the end.
inline size_t host_name_length(const host::Dirent64 &entry) {
    size_t at = entry.record_length > 27 ? entry.record_length - 27u : 0;
    while (entry.name[at]) at++;
    return at;
}
// The same as write_entry for a host entry whose name is `name_length`
// characters long (at most 255, the host's limit).
inline void convert_entry(const host::Dirent64 &from, size_t name_length, const EntryFacts &facts,
                          uint8_t *to) {
    auto *record = (kernel_dirent *)to;
    size_t length = entry_record_length(name_length);
    // The padding lies in the record's last word, which short names share
    // with d_reclen: cleared first, then the fields and the name land over
    // the parts of it they need.
    __builtin_memset(to + length - 4, 0, 4);
    record->d_dev = facts.device;
    record->d_pdev = facts.directory_device;
    record->d_ino = (ino_t)facts.inode;
    record->d_pino = (ino_t)facts.directory_inode;
    record->d_reclen = (unsigned short)length;
    memcpy(record->d_name, from.name, name_length + 1);
}
// Sixteen bytes stored at once from a vector register, eight bytes moved
// at once through one. The emulator stores a vector register as plainly as
// a word, and loads eight bytes as plainly, but it loads sixteen bytes at
// once several times slower: a record's shared facts are loaded once, and
// what comes from the host is moved eight bytes at a time.
typedef char EntryChunk __attribute__((vector_size(16), may_alias, aligned(1)));
inline EntryChunk load_chunk(const void *from) { return *(const EntryChunk *)from; }
inline void store_chunk(void *to, EntryChunk value) { *(EntryChunk *)to = value; }
// A double in a vector register is moved bit for bit (the x87 unit would
// quiet a signalling NaN's pattern).
#ifndef __SSE2_MATH__
#error "entries are moved as doubles in vector registers"
#endif
typedef double EntryEight __attribute__((may_alias, aligned(1)));
inline void move_eight(void *to, const void *from) { *(EntryEight *)to = *(const EntryEight *)from; }

// The facts every plain entry of a directory shares, laid out as they land
// in each record: `head` holds the volumes (bytes 0-7) and `parent` the
// directory's node number (bytes 16-23); the rest of each is overwritten.
struct SharedEntryFacts {
    EntryChunk head;
    EntryChunk parent;
};
inline SharedEntryFacts shared_entry_facts(int32_t device, uint64_t directory_inode) {
    uint32_t words[8] = {(uint32_t)device, (uint32_t)device, 0, 0,
                         (uint32_t)directory_inode, (uint32_t)(directory_inode >> 32), 0, 0};
    return {load_chunk(words), load_chunk(words + 4)};
}

// How far past the host record's length, counted from the system record's
// start, convert_plain_entry may write: the system's head is 7 bytes
// longer than the host's, and the name's last eight bytes reach up to 7
// bytes past its NUL; the rest it writes lies closer.
constexpr size_t plain_entry_slack = 16;
// How far past a host record's end it may read: the rest of the name's
// last eight bytes.
constexpr size_t plain_entry_overread = 8;

// The length of a host entry's name, from the two words where its NUL can
// lie: the record holds the name, its NUL and at most seven bytes of
// padding after a 19-byte head. A name is never empty, so in the shortest
// record the first word from its second byte on holds the NUL. May read
// three bytes past a short record.
inline size_t host_name_length_quickly(const host::Dirent64 &entry) {
    constexpr uint32_t ones = 0x01010101u, highs = 0x80808080u;
    int32_t start = (int32_t)entry.record_length - 27;
    if (start < 1) start = 1;
    uint32_t word;
    __builtin_memcpy(&word, entry.name + start, 4);
    uint32_t zeros = (word - ones) & ~word & highs;
    if (__builtin_expect(!zeros, 0)) {
        start += 4;
        __builtin_memcpy(&word, entry.name + start, 4);
        zeros = (word - ones) & ~word & highs;
    }
    // The lowest flag marks the first zero byte exactly.
    return (size_t)start + (size_t)__builtin_ctz(zeros) / 8;
}

// The same as convert_entry for an entry that carries the shared facts and
// its own node number, in whole pieces: for callers that know that the
// host record's length plus plain_entry_slack bytes may be written at `to`
// and plain_entry_overread bytes read past the host's record. Bytes
// written past the system record's end are left for the next record to
// overwrite. Returns the record's length.
inline size_t convert_plain_entry(const host::Dirent64 &from, const SharedEntryFacts &facts, uint8_t *to) {
    constexpr size_t name_offset = offsetof(kernel_dirent, d_name);
    size_t name_length = host_name_length_quickly(from);
    size_t length = entry_record_length(name_length);
    // The volumes (and eight bytes the node number overwrites), the node
    // number, the directory's node number (and eight bytes the name and
    // the length overwrite), the name eight bytes at a time.
    store_chunk(to, facts.head);
    move_eight(to + offsetof(kernel_dirent, d_ino), &from.inode);
    store_chunk(to + offsetof(kernel_dirent, d_pino), facts.parent);
    move_eight(to + name_offset, from.name);
    for (size_t at = 8; at <= name_length; at += 8) move_eight(to + name_offset + at, from.name + at);
    // The NUL and the padding after it: one word, which may reach into the
    // next record's first bytes.
    __builtin_memset(to + name_offset + name_length, 0, 4);
    ((kernel_dirent *)to)->d_reclen = (unsigned short)length;
    return length;
}

struct VolumeFacts {
    int32_t device;
    uint64_t root_inode;
    uint32_t flags;
    const char *device_name;
    const char *volume_name;
    const char *type_name;
};
void convert_volume(const host::Statfs64 &from, const VolumeFacts &facts, kernel_fs_info &to);

}  // namespace kernel
