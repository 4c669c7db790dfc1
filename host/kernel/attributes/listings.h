// The kernel's listings: attribute directories, index directories and
// queries. Each open listing holds its entries, made when it is opened or
// rewound, and hands them out in order. Listing descriptors are numbers of
// their own, apart from file descriptors.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "attributes/host_attributes.h"
#include "files/paths.h"
#include "files/stat_records.h"

namespace listings {

enum class Kind : uint8_t { attribute_directory = 1, index_directory, query };

// What a listing was opened on, so that a rewind can list it again.
struct Source {
    char host_path[kernel::host_path_capacity];  // attribute directories
    int32_t device;                              // index directories, queries
    uint32_t flags;                              // queries
    int32_t port;
    int32_t token;
};

// Fills `entries` with entry records (kernel::write_entry) for `source`.
using Fill = int32_t (*)(const Source &source, attributes::Buffer &entries);

// Opens a listing of `kind` and fills it; a descriptor or a status code.
int32_t open(Kind kind, const Source &source, Fill fill);
// Copies up to `count` entries into the caller's buffer of `size` bytes;
// how many, 0 at the end.
int32_t read(int32_t descriptor, Kind kind, uint8_t *buffer, size_t size, int32_t count);
// Lists the source again from the start.
int32_t rewind(int32_t descriptor, Kind kind, Fill fill);
int32_t close(int32_t descriptor, Kind kind);

// Appends one entry record to `entries`; false when memory runs out.
bool add_entry(attributes::Buffer &entries, const char *name, const kernel::EntryFacts &facts);

}  // namespace listings
