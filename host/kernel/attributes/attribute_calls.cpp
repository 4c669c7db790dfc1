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

// An attribute a call names: its name copied into the kernel, and the node
// the descriptor is open on.
struct NamedAttribute {
    char name[attributes::name_capacity];
    attributes::Node node;

    int32_t take(int32_t fd, const char *caller_name) {
        int32_t status = attributes::copy_name(caller_name, name, sizeof name);
        if (status == 0) attributes::node_of_descriptor(fd, node);
        return status;
    }
};

// The position and buffer of a read or write.
int32_t check_transfer(int64_t position, const void *buffer, uint32_t count) {
    if (position < 0) return ERR_BAD_VALUE;
    return !buffer && count ? ERR_BAD_ADDRESS : 0;
}

// After a write or removal: the volume's index and the live queries learn of it.
void changed(int32_t fd, const char *name, live_queries::Change &change) {
    indices::attribute_changed(fd, name);
    change.report();
}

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
    NamedAttribute attribute;
    int32_t status = attribute.take(fd, name);
    if (status == 0) status = check_transfer(position, buffer, count);
    if (status < 0) return status;
    return attributes::read(attribute.node, attribute.name, (uint64_t)position, buffer, count);
}

// _kwrite_attr_(fd, name, type, position, buffer, count): bytes written.
int32_t kcall__kwrite_attr_(int32_t fd, const char *name, uint32_t type, int64_t position,
                            const void *buffer, uint32_t count) {
    NamedAttribute attribute;
    int32_t status = attribute.take(fd, name);
    if (status == 0) status = check_transfer(position, buffer, count);
    if (status < 0) return status;
    live_queries::Change change(fd, attribute.name);
    int32_t written = attributes::write(attribute.node, attribute.name, type, (uint64_t)position, buffer, count);
    if (written >= 0) changed(fd, attribute.name, change);
    return written;
}

int32_t kcall__kremove_attr_(int32_t fd, const char *name) {
    NamedAttribute attribute;
    int32_t status = attribute.take(fd, name);
    if (status < 0) return status;
    live_queries::Change change(fd, attribute.name);
    status = attributes::remove(attribute.node, attribute.name);
    if (status == 0) changed(fd, attribute.name, change);
    return status;
}

// Fills an attr_info record: the type, then the size as 64 bits.
int32_t kcall__kstat_attr_(int32_t fd, const char *name, uint8_t *info) {
    NamedAttribute attribute;
    int32_t status = attribute.take(fd, name);
    if (status < 0) return status;
    if (!info) return ERR_BAD_ADDRESS;
    attributes::Facts facts;
    status = attributes::describe(attribute.node, attribute.name, facts);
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
