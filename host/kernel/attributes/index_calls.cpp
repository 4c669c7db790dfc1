// The index calls of the gate.
#include "attributes/host_attributes.h"
#include "attributes/indices.h"
#include "attributes/listings.h"
#include "core/support.h"
#include "files/paths.h"
#include "files/volumes.h"
#include <status.h>

namespace {
// Index names are 1 to 120 bytes; an empty or longer name is refused before any index file is
// touched.
int32_t take_name(const char *name, char *copy) { return attributes::copy_name(name, copy, indices::name_capacity); }
}  // namespace

extern "C" {

// A negative status from copying the name is passed back unchanged; otherwise indices::create
// gives the result.
int32_t kcall__kcreate_index_(int32_t device, const char *name, uint32_t type, uint32_t flags) {
    char copy[indices::name_capacity];
    int32_t status = take_name(name, copy);
    return status < 0 ? status : indices::create(device, copy, type, flags);
}

int32_t kcall__kremove_index_(int32_t device, const char *name) {
    char copy[indices::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    char root[kernel::host_path_capacity];
    status = kernel::volume_root(device, root);
    return status < 0 ? status : indices::remove(device, copy);
}

// Fills an index_info record: type, size (64 bits), modification and
// creation times, owner and group.
int32_t kcall__kstat_index_(int32_t device, const char *name, uint8_t *info) {
    char copy[indices::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    if (!info) return ERR_BAD_ADDRESS;
    char root[kernel::host_path_capacity];
    status = kernel::volume_root(device, root);
    if (status < 0) return status;
    indices::Facts facts;
    status = indices::describe(device, copy, facts);
    if (status < 0) return status;
    // The record is packed with no padding: type at 0, the 64-bit size at 4, the two times at 12
    // and 16, owner at 20 and group at 24, 28 bytes in all; memcpy writes the unaligned fields
    // byte-wise.
    memcpy(info, &facts.type, 4);
    memcpy(info + 4, &facts.size, 8);
    memcpy(info + 12, &facts.modification_time, 4);
    memcpy(info + 16, &facts.creation_time, 4);
    memcpy(info + 20, &facts.uid, 4);
    memcpy(info + 24, &facts.gid, 4);
    return 0;
}

// Only the device is set in the source; indices::fill_directory reads nothing else, and a rewind
// lists again from this same source.
int32_t kcall__kopen_index_dir_(int32_t device, int32_t reserved) {
    listings::Source source{};
    source.device = device;
    return listings::open(listings::Kind::index_directory, source, indices::fill_directory);
}

// The kind check makes a descriptor of an attribute directory or a query fail here.
int32_t kcall__kread_index_dir_(int32_t listing, uint8_t *buffer, uint32_t size, int32_t count) {
    return listings::read(listing, listings::Kind::index_directory, buffer, size, count);
}

int32_t kcall__krewind_index_dir_(int32_t listing) {
    return listings::rewind(listing, listings::Kind::index_directory, indices::fill_directory);
}

int32_t kcall__kclose_index_dir_(int32_t listing) { return listings::close(listing, listings::Kind::index_directory); }

}  // extern "C"
