// Queries of the gate. A query is parsed, its comparisons typed by the
// volume's indices, and its matches gathered when it is opened:
// - when every match must have a value in some index (the query's
//   comparisons on that attribute cannot all be false for a match), the
//   entries of that index are the candidates, each checked against the
//   node as it is now;
// - otherwise every node of the volume is visited ("name", "size" and
//   "last_modified" are read from the nodes), without crossing into other
//   volumes and past the kernel's own hidden folders.
// Entries name matching nodes by their path when it fits, else by name.
// A live query also reports changes to its port (attributes/live_queries.cpp).
#include "attributes/attribute_store.h"
#include "attributes/host_attributes.h"
#include "attributes/indices.h"
#include "attributes/listings.h"
#include "attributes/live_queries.h"
#include "attributes/query_language.h"
#include "core/errors.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include "files/volumes.h"
#include <fs_attr.h>
#include <status.h>

namespace {

constexpr int walk_depth_limit = 64;
constexpr size_t batch_size = 4096;
constexpr size_t entry_name_capacity = 258;
constexpr uint32_t live_flag = 1;

struct TypeContext {
    int32_t device;
};

int32_t type_of_attribute(void *context, const char *attribute, uint32_t &type) {
    indices::Facts facts;
    int32_t status = indices::describe(((TypeContext *)context)->device, attribute, facts);
    if (status < 0) return status;
    type = facts.type;
    return 0;
}

// The attribute every match needs a value of, or null: the candidates come
// from its index.
const char *narrowing_attribute(const query::Tree &tree, int index) {
    const query::Node &node = tree.nodes[index];
    switch (node.kind) {
    case query::NodeKind::compare:
        return indices::built_in(node.attribute) == indices::BuiltIn::none ? node.attribute : nullptr;
    case query::NodeKind::all: {
        const char *left = narrowing_attribute(tree, node.left);
        return left ? left : narrowing_attribute(tree, node.right);
    }
    case query::NodeKind::any: {
        const char *left = narrowing_attribute(tree, node.left);
        const char *right = narrowing_attribute(tree, node.right);
        return left && right && kernel::compare_strings(left, right) == 0 ? left : nullptr;
    }
    default:
        return nullptr;
    }
}

// A node being matched, its facts read when first needed.
struct Candidate {
    const char *host_path;
    const char *name;
    uint64_t inode;              // 0: not known yet
    const char *index_attribute; // the narrowing index, or null
    const indices::Entry *entry; // the node's entry in it
    host::Statx status;
    bool have_status;
    bool exists;
    uint8_t scratch[indices::key_capacity];
    uint64_t number;

    bool read_status() {
        if (!have_status) {
            have_status = true;
            exists = !host::failed(host::statx(host::at_fdcwd, host_path, host::at_symlink_nofollow, &status));
        }
        return exists;
    }
};

bool value_of(void *context, const query::Node &comparison, const uint8_t *&value, uint32_t &length) {
    auto &candidate = *(Candidate *)context;
    switch (indices::built_in(comparison.attribute)) {
    case indices::BuiltIn::name:
        value = (const uint8_t *)candidate.name;
        length = (uint32_t)strlen(candidate.name);
        return true;
    case indices::BuiltIn::size:
        if (!candidate.read_status()) return false;
        candidate.number = candidate.status.size;
        value = (const uint8_t *)&candidate.number;
        length = 8;
        return true;
    case indices::BuiltIn::last_modified: {
        if (!candidate.read_status()) return false;
        int32_t seconds = (int32_t)candidate.status.modification_time.seconds;
        memcpy(&candidate.number, &seconds, 4);
        value = (const uint8_t *)&candidate.number;
        length = 4;
        return true;
    }
    case indices::BuiltIn::none:
        break;
    }
    if (candidate.entry && kernel::compare_strings(comparison.attribute, candidate.index_attribute) == 0) {
        value = candidate.entry->value;
        length = candidate.entry->value_length;
        return true;
    }
    attributes::Node node;
    attributes::node_of_path(candidate.host_path, node);
    attributes::Facts facts;
    if (attributes::describe(node, comparison.attribute, facts) < 0 || facts.type != comparison.type) return false;
    int32_t got = attributes::read(node, comparison.attribute, 0, candidate.scratch, sizeof candidate.scratch);
    if (got < 0) return false;
    value = candidate.scratch;
    length = (uint32_t)got;
    return true;
}

const char *last_component(const char *path) {
    const char *name = path;
    for (const char *c = path; *c; c++)
        if (*c == '/' && c[1]) name = c + 1;
    return name;
}

// Adds a match: the node must still be there, as the same node.
int32_t add_match(Candidate &candidate, int32_t device, uint64_t directory_inode,
                  attributes::Buffer &results) {
    if (!candidate.read_status() || (candidate.inode && candidate.status.inode != candidate.inode)) return 0;
    if (!directory_inode) {
        char parent[kernel::host_path_capacity];
        kernel::print_to(parent, sizeof parent, "%s/..", candidate.host_path);
        host::Statx status{};
        if (!host::failed(host::statx(host::at_fdcwd, parent, 0, &status))) directory_inode = status.inode;
    }
    char path[kernel::host_path_capacity];
    kernel::copy_string(path, candidate.host_path, sizeof path);
    size_t length = kernel::link_text_to_system(path, strlen(path));
    const char *name = length < entry_name_capacity ? path : candidate.name;
    kernel::EntryFacts facts{device, candidate.status.inode, device, directory_inode};
    return listings::add_entry(results, name, facts) ? 0 : ERR_NO_MEMORY;
}

struct QueryRun {
    const query::Tree *tree;
    int32_t device;
    attributes::Buffer *results;
};

int32_t match_index_entries(const QueryRun &run, const char *attribute) {
    attributes::ScopedBuffer storage, entries;
    uint32_t type;
    int32_t status = indices::load(run.device, attribute, storage, entries, type);
    if (status < 0) return status;
    const auto *list = (const indices::Entry *)entries.data();
    size_t count = entries.length() / sizeof(indices::Entry);
    for (size_t i = 0; i < count && status == 0; i++) {
        Candidate candidate{};
        candidate.host_path = list[i].host_path;
        candidate.name = last_component(list[i].host_path);
        candidate.inode = list[i].inode;
        candidate.index_attribute = attribute;
        candidate.entry = &list[i];
        if (query::matches(*run.tree, value_of, &candidate)) status = add_match(candidate, run.device, 0, *run.results);
    }
    return status;
}

bool is_named(const char *name, const char *expected) { return kernel::compare_strings(name, expected) == 0; }

// Visits every node below the directory `path` (host path, `length` bytes
// used of a host_path_capacity buffer; "" for the host's root) on the same
// host device.
int32_t walk(const QueryRun &run, uint8_t *batches, char *path, size_t length, const host::Statx &directory,
             int depth, bool volume_root) {
    if (depth > walk_depth_limit) return 0;
    uint8_t *batch = batches + depth * batch_size;
    long fd = host::call(host::nr_open, (long)(length ? path : "/"), host::o_rdonly | host::o_directory | host::o_cloexec);
    if (host::failed(fd)) return 0;  // a folder the team cannot read is passed over
    int32_t status = 0;
    for (;;) {
        long got = host::call(host::nr_getdents64, fd, (long)batch, batch_size);
        if (host::failed(got) || got == 0) break;
        for (long at = 0; at < got && status == 0; at += ((const host::Dirent64 *)(batch + at))->record_length) {
            const auto *entry = (const host::Dirent64 *)(batch + at);
            if (is_named(entry->name, ".") || is_named(entry->name, "..")) continue;
            bool hidden = volume_root && run.device == kernel::boot_device &&
                          (is_named(entry->name, ".indices") || is_named(entry->name, ".attributes"));
            size_t name_length = strlen(entry->name);
            if (hidden || length + 1 + name_length >= kernel::host_path_capacity) continue;
            path[length] = '/';
            memcpy(path + length + 1, entry->name, name_length + 1);
            Candidate candidate{};
            candidate.host_path = path;
            candidate.name = path + length + 1;
            if (query::matches(*run.tree, value_of, &candidate))
                status = add_match(candidate, run.device, directory.inode, *run.results);
            bool descend = entry->type == host::dt_directory ||
                           (entry->type == host::dt_unknown && candidate.read_status() &&
                            (candidate.status.mode & 0170000) == 0040000);
            if (descend && status == 0 && candidate.read_status() &&
                candidate.status.dev_major == directory.dev_major && candidate.status.dev_minor == directory.dev_minor) {
                host::Statx child = candidate.status;
                status = walk(run, batches, path, length + 1 + name_length, child, depth + 1, false);
            }
            path[length] = 0;
        }
    }
    host::close((int)fd);
    return status;
}

int32_t walk_volume(const QueryRun &run) {
    char path[kernel::host_path_capacity];
    int32_t status = kernel::volume_root(run.device, path);
    if (status < 0) return status;
    size_t length = strlen(path);
    while (length > 0 && path[length - 1] == '/') path[--length] = 0;  // "/" walks from ""
    host::Statx root{};
    long result = host::statx(host::at_fdcwd, length ? path : "/", 0, &root);
    if (host::failed(result)) return kernel::status_from_host(result);
    // Each level of the walk reads its directory into its own batch.
    attributes::ScopedBuffer batches;
    if (!batches.reserve((walk_depth_limit + 1) * batch_size)) return ERR_NO_MEMORY;
    return walk(run, batches.data(), path, length, root, 0, true);
}

int32_t fill_query(const listings::Source &source, attributes::Buffer &entries) {
    attributes::ScopedBuffer memory;
    if (!memory.reserve(sizeof(query::Tree))) return ERR_NO_MEMORY;
    auto &tree = *(query::Tree *)memory.data();
    int32_t status = query::parse(source.host_path, tree);
    if (status < 0) return status;
    TypeContext context{source.device};
    status = query::bind_types(tree, type_of_attribute, &context);
    if (status < 0) return status;
    QueryRun run{&tree, source.device, &entries};
    const char *attribute = narrowing_attribute(tree, tree.root);
    return attribute ? match_index_entries(run, attribute) : walk_volume(run);
}

}  // namespace

bool live_queries::node_matches(const char *text, int32_t device, const char *host_path) {
    attributes::ScopedBuffer memory;
    if (!memory.reserve(sizeof(query::Tree))) return false;
    auto &tree = *(query::Tree *)memory.data();
    if (query::parse(text, tree) < 0) return false;
    TypeContext context{device};
    if (query::bind_types(tree, type_of_attribute, &context) < 0) return false;
    Candidate candidate{};
    candidate.host_path = host_path;
    candidate.name = last_component(host_path);
    return query::matches(tree, value_of, &candidate);
}

extern "C" {

// _kopen_query_(device, text, flags, port, token, 1).
int32_t kcall__kopen_query_(int32_t device, const char *text, uint32_t flags, int32_t port, int32_t token,
                            int32_t reserved) {
    if (!text) return ERR_BAD_ADDRESS;
    listings::Source source{};
    // The query text travels in the source's path room.
    size_t length = 0;
    while (length < sizeof source.host_path && text[length]) {
        source.host_path[length] = text[length];
        length++;
    }
    if (length == sizeof source.host_path) return ERR_BAD_VALUE;
    source.device = device;
    source.flags = flags;
    source.port = port;
    source.token = token;
    char root[kernel::host_path_capacity];
    int32_t status = kernel::volume_root(device, root);
    if (status < 0) return status;
    int32_t descriptor = listings::open(listings::Kind::query, source, fill_query);
    if (descriptor > 0 && (flags & live_flag)) live_queries::add(descriptor, source);
    return descriptor;
}

int32_t kcall__kread_query_(int32_t listing, uint8_t *buffer, uint32_t size, int32_t count) {
    return listings::read(listing, listings::Kind::query, buffer, size, count);
}

int32_t kcall__kclose_query_(int32_t listing) {
    int32_t status = listings::close(listing, listings::Kind::query);
    if (status == 0) live_queries::remove(listing);
    return status;
}

}  // extern "C"
