// The attribute calls of the gate: typed values through a descriptor, and
// attribute directories. Writes and removals keep the volume's indices
// current.
#include "attributes/attribute_store.h"
#include "attributes/host_attributes.h"
#include "attributes/indices.h"
#include "attributes/listings.h"
#include "core/errors.h"
#include "core/support.h"
#include "attributes/live_queries.h"
#include "files/paths.h"
#include <status.h>

namespace {

int32_t take_name(const char *name, char *copy) { return attributes::copy_name(name, copy, attributes::name_capacity); }

// The attribute names of a node, one entry each, carrying the node's numbers.
int32_t fill_attribute_directory(const listings::Source &source, attributes::Buffer &entries) {
    attributes::Node node;
    attributes::node_of_path(source.host_path, node);
    host::Statx status{};
    long result = host::statx(host::at_fdcwd, source.host_path, 0, &status);
    if (host::failed(result)) return kernel::status_from_host(result);
    attributes::ScopedBuffer names;
    if (!names.reserve(64 * 1024)) return ERR_NO_MEMORY;
    int32_t length = attributes::list_names(node, (char *)names.data(), 64 * 1024);
    if (length < 0) return length;
    kernel::EntryFacts facts{source.device, status.inode, source.device, status.inode};
    for (int32_t at = 0; at < length;) {
        const char *name = (const char *)names.data() + at;
        if (!listings::add_entry(entries, name, facts)) return ERR_NO_MEMORY;
        at += (int32_t)strlen(name) + 1;
    }
    return 0;
}

}  // namespace

extern "C" {

// _kread_attr_(fd, name, type, position, buffer, count): bytes read.
int32_t kcall__kread_attr_(int32_t fd, const char *name, uint32_t type, int64_t position, void *buffer,
                           uint32_t count) {
    char copy[attributes::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    if (position < 0) return ERR_BAD_VALUE;
    if (!buffer && count) return ERR_BAD_ADDRESS;
    attributes::Node node;
    attributes::node_of_descriptor(fd, node);
    return attributes::read(node, copy, (uint64_t)position, buffer, count);
}

// _kwrite_attr_(fd, name, type, position, buffer, count): bytes written.
int32_t kcall__kwrite_attr_(int32_t fd, const char *name, uint32_t type, int64_t position,
                            const void *buffer, uint32_t count) {
    char copy[attributes::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    if (position < 0) return ERR_BAD_VALUE;
    if (!buffer && count) return ERR_BAD_ADDRESS;
    attributes::Node node;
    attributes::node_of_descriptor(fd, node);
    live_queries::Change change(fd, copy);
    int32_t written = attributes::write(node, copy, type, (uint64_t)position, buffer, count);
    if (written >= 0) indices::attribute_changed(fd, copy);
    if (written >= 0) change.report();
    return written;
}

int32_t kcall__kremove_attr_(int32_t fd, const char *name) {
    char copy[attributes::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    attributes::Node node;
    attributes::node_of_descriptor(fd, node);
    live_queries::Change change(fd, copy);
    status = attributes::remove(node, copy);
    if (status == 0) indices::attribute_changed(fd, copy);
    if (status == 0) change.report();
    return status;
}

// Fills an attr_info record: the type, then the size as 64 bits.
int32_t kcall__kstat_attr_(int32_t fd, const char *name, uint8_t *info) {
    char copy[attributes::name_capacity];
    int32_t status = take_name(name, copy);
    if (status < 0) return status;
    if (!info) return ERR_BAD_ADDRESS;
    attributes::Node node;
    attributes::node_of_descriptor(fd, node);
    attributes::Facts facts;
    status = attributes::describe(node, copy, facts);
    if (status < 0) return status;
    memcpy(info, &facts.type, 4);
    memcpy(info + 4, &facts.size, 8);
    return 0;
}

// _kopen_attr_dir_(base, path, 1), or (fd, null, 1) for the node fd is
// open on.
int32_t kcall__kopen_attr_dir_(int32_t base, const char *path, int32_t reserved) {
    listings::Source source{};
    int fd = base;
    long opened = -1;
    if (path) {
        kernel::HostPath place;
        int32_t status = kernel::resolve_path(base, path, place);
        if (status < 0) return status;
        opened = host::call(host::nr_openat, place.directory, (long)place.path, host::o_path | host::o_cloexec);
        if (host::failed(opened)) return kernel::status_from_host(opened);
        fd = (int)opened;
    }
    int32_t status = attributes::host_path_of(fd, source.host_path);
    host::Statx facts{};
    if (status == 0) {
        long result = host::statx(fd, "", host::at_empty_path, &facts);
        if (host::failed(result)) status = kernel::status_from_host(result);
        else source.device = kernel::device_of_node(fd, facts);
    }
    if (opened >= 0) host::close((int)opened);
    if (status < 0) return status;
    return listings::open(listings::Kind::attribute_directory, source, fill_attribute_directory);
}

int32_t kcall__kread_attr_dir_(int32_t listing, uint8_t *buffer, uint32_t size, int32_t count) {
    return listings::read(listing, listings::Kind::attribute_directory, buffer, size, count);
}

int32_t kcall__krewind_attr_dir_(int32_t listing) {
    return listings::rewind(listing, listings::Kind::attribute_directory, fill_attribute_directory);
}

int32_t kcall__kclose_attr_dir_(int32_t listing) {
    return listings::close(listing, listings::Kind::attribute_directory);
}

}  // extern "C"
