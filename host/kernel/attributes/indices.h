// A volume's indices. Each index lives in a file of the hidden folder
// ".indices/<volume>" of the system root: a head with the value type, then
// records appended as attributes change (the node's number, its host path,
// and its value, or a mark that the node no longer has one). The newest
// record of a node counts; files are compacted when old records dominate.
// "name", "size" and "last_modified" exist on every volume and are read
// from the nodes themselves.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "attributes/host_attributes.h"
#include "attributes/listings.h"

namespace indices {

constexpr size_t name_capacity = 121;   // index names are 1..120 bytes
constexpr size_t key_capacity = 256;    // the bytes of a value an index keeps

enum class BuiltIn { none, name, size, last_modified };
BuiltIn built_in(const char *name);

struct Facts {
    uint32_t type;
    uint64_t size;
    int32_t modification_time;
    int32_t creation_time;
    uint32_t uid;
    uint32_t gid;
};

// 0, "No such file or directory" when the volume has no such index, or
// another status code.
int32_t describe(int32_t device, const char *name, Facts &facts);
int32_t create(int32_t device, const char *name, uint32_t type, uint32_t flags);
int32_t remove(int32_t device, const char *name);
int32_t fill_directory(const listings::Source &source, attributes::Buffer &entries);

// Records the attribute `name` of the node `fd` is open on, as it is now,
// in the index of that name on the node's volume (if there is one).
void attribute_changed(int fd, const char *name);

// One node's newest record in an index.
struct Entry {
    uint64_t inode;
    const char *host_path;     // NUL-terminated, inside the loaded buffer
    const uint8_t *value;
    uint32_t value_length;
};

// The live entries of an index: `storage` holds the file, `entries` the
// Entry records. 0 or a status code.
int32_t load(int32_t device, const char *name, attributes::Buffer &storage, attributes::Buffer &entries,
             uint32_t &type);

}  // namespace indices
