// Live queries (see attributes/live_queries.h).
#include "attributes/live_queries.h"
#include "attributes/host_attributes.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "files/stat_records.h"
#include <native.h>
#include <node_messages.h>

extern "C" int32_t kcall_write_port_etc(int32_t id, int32_t code, const void *buffer, uint32_t size,
                                        uint32_t flags, int64_t timeout);

namespace live_queries {
namespace {

// A query being watched for matches; text is copied from the source's host_path field.
struct LiveQuery {
    int32_t descriptor;  // 0: slot unused
    int32_t device;
    int32_t port;
    int32_t token;
    char text[kernel::host_path_capacity];
};

// add drops a query silently when all 64 slots are taken.
constexpr int max_live = 64;
LiveQuery live[max_live];
// Read without the lock as a quick check, so a change made while no query is live skips all the
// work.
volatile int32_t live_count;
KERNEL_MUTEX(live_lock);

// The node a descriptor is open on, as the messages name it.
struct NodeFacts {
    char host_path[kernel::host_path_capacity];
    int32_t device;
    uint64_t node;
    uint64_t directory;
    bool known;
};

// known stays false if statx or the path lookup fails, and matches then rejects the node.
void read_facts(int fd, NodeFacts &facts) {
    facts.known = false;
    host::Statx status{};
    if (host::failed(host::statx(fd, "", host::at_empty_path, &status))) return;
    if (attributes::host_path_of(fd, facts.host_path) < 0) return;
    facts.device = kernel::device_of_node(fd, status);
    facts.node = status.inode;
    // The directory is the path without its last component.
    char parent[kernel::host_path_capacity];
    kernel::copy_string(parent, facts.host_path, sizeof parent);
    // The parent is the path up to its last slash: "/a/b/c" gives "/a/b", "/c" gives "/", and "c"
    // with no slash gives ".".
    size_t cut = strlen(parent);
    while (cut > 1 && parent[cut - 1] == '/') cut--;
    while (cut > 0 && parent[cut - 1] != '/') cut--;
    parent[cut > 1 ? cut - 1 : cut] = 0;
    if (!parent[0]) kernel::copy_string(parent, ".", sizeof parent);
    host::Statx directory{};
    // The directory is 0 when the parent cannot be examined.
    facts.directory = host::failed(host::statx(host::at_fdcwd, parent, 0, &directory)) ? 0 : directory.inode;
    facts.known = true;
}

// A trailing slash is not taken as a split: "/a/b" gives "b", and "/" gives "/".
const char *last_component(const char *path) {
    const char *name = path;
    for (const char *c = path; *c; c++)
        if (*c == '/' && c[1]) name = c + 1;
    return name;
}

// Never blocks the writer of the attribute: a full port misses the message.
void send(const LiveQuery &query, int32_t op, const NodeFacts &facts) {
    node_message message{};
    message.op = op;
    message.token = query.token;
    message.device = facts.device;
    message.directory = (int64_t)facts.directory;
    message.node = (int64_t)facts.node;
    kernel::copy_string(message.name, last_component(facts.host_path), sizeof message.name);
    kcall_write_port_etc(query.port, NODE_MESSAGE_CODE, &message, sizeof message, RELATIVE_TIMEOUT, 0);
}

bool matches(const LiveQuery &query, const NodeFacts &facts) {
    return facts.known && facts.device == query.device && node_matches(query.text, query.device, facts.host_path);
}

}  // namespace

// A descriptor of 0 marks a free slot.
void add(int32_t descriptor, const listings::Source &source) {
    kernel::MutexHolder holder(live_lock);
    for (auto &query : live) {
        if (query.descriptor) continue;
        query.descriptor = descriptor;
        query.device = source.device;
        query.port = source.port;
        query.token = source.token;
        memcpy(query.text, source.host_path, sizeof query.text);
        live_count++;
        return;
    }
}

// Clears every slot holding the descriptor; live_count drops once for each slot cleared.
void remove(int32_t descriptor) {
    kernel::MutexHolder holder(live_lock);
    for (auto &query : live) {
        if (query.descriptor != descriptor) continue;
        query.descriptor = 0;
        live_count--;
    }
}

// Takes a snapshot before the attribute changes: which live queries the node matches now. count_
// stays 0 when no query is live, which tells report to skip the comparison.
Change::Change(int fd, const char *attribute) : fd_(fd), attribute_(attribute), count_(0) {
    if (!__atomic_load_n(&live_count, __ATOMIC_ACQUIRE)) return;
    NodeFacts facts;
    read_facts(fd, facts);
    kernel::MutexHolder holder(live_lock);
    for (int i = 0; i < max_live; i++) matched_[i] = live[i].descriptor && matches(live[i], facts);
    count_ = max_live;
}

void Change::report() {
    // attribute_changed runs on every change, whether or not a query is live.
    attribute_changed(fd_, attribute_);
    if (!count_) return;
    NodeFacts facts;
    read_facts(fd_, facts);
    kernel::MutexHolder holder(live_lock);
    for (int i = 0; i < max_live; i++) {
        if (!live[i].descriptor) continue;
        bool now = matches(live[i], facts);
        // A query the node starts matching gets NODE_ENTRY_CREATED, and one it stops matching gets
        // NODE_ENTRY_REMOVED. A slot filled after the snapshot counts as unmatched before the
        // change.
        if (now != matched_[i]) send(live[i], now ? NODE_ENTRY_CREATED : NODE_ENTRY_REMOVED, facts);
    }
}

}  // namespace live_queries
