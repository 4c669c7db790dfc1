// Node watching: a port hears of changes the kernel makes to a node. The
// changes reported are attribute writes and removals made through this
// team's kernel (NODE_WATCH_ATTR); watches are the team's own.
#include "attributes/live_queries.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/stat_records.h"
#include <native.h>
#include <node_messages.h>
#include <status.h>

extern "C" int32_t kcall_write_port_etc(int32_t id, int32_t code, const void *buffer, uint32_t size,
                                        uint32_t flags, int64_t timeout);

namespace {

struct Watch {
    int32_t port;  // 0: slot unused
    int32_t token;
    int32_t device;
    uint32_t flags;
    int64_t node;
};

constexpr int max_watches = 256;
constexpr uint32_t known_flags = NODE_WATCH_ATTR;
Watch watches[max_watches];
volatile int32_t watch_count;
KERNEL_MUTEX(watches_lock);

}  // namespace

namespace live_queries {

bool nodes_watched() { return __atomic_load_n(&watch_count, __ATOMIC_ACQUIRE) != 0; }

// Never blocks the writer of the attribute: a full port misses the message.
void attribute_changed(int fd, const char *name) {
    if (!nodes_watched()) return;
    host::Statx status{};
    if (host::failed(host::statx(fd, "", host::at_empty_path, &status))) return;
    int32_t device = kernel::device_of_node(fd, status);
    kernel::MutexHolder holder(watches_lock);
    for (const auto &watch : watches) {
        if (!watch.port || watch.device != device || watch.node != (int64_t)status.inode ||
            !(watch.flags & NODE_WATCH_ATTR))
            continue;
        node_message message{};
        message.op = NODE_ATTR_CHANGED;
        message.token = watch.token;
        message.device = device;
        message.node = watch.node;
        kernel::copy_string(message.name, name, sizeof message.name);
        kcall_write_port_etc(watch.port, NODE_MESSAGE_CODE, &message, sizeof message, RELATIVE_TIMEOUT, 0);
    }
}

}  // namespace live_queries

extern "C" {

// A second watch of the same node, port and token replaces the first.
int32_t kcall__kstart_watching_vnode_(int32_t device, int64_t node, uint32_t flags, int32_t port, int32_t token) {
    if (port <= 0 || !flags || (flags & ~known_flags)) return ERR_BAD_VALUE;
    kernel::MutexHolder holder(watches_lock);
    Watch *free_slot = nullptr;
    for (auto &watch : watches) {
        if (watch.port == port && watch.token == token && watch.device == device && watch.node == node) {
            watch.flags = flags;
            return 0;
        }
        if (!watch.port && !free_slot) free_slot = &watch;
    }
    if (!free_slot) return ERR_NO_MEMORY;
    *free_slot = {port, token, device, flags, node};
    watch_count++;
    return 0;
}

int32_t kcall__kstop_watching_vnode_(int32_t device, int64_t node, int32_t port, int32_t token) {
    kernel::MutexHolder holder(watches_lock);
    for (auto &watch : watches) {
        if (watch.port != port || watch.token != token || watch.device != device || watch.node != node) continue;
        watch.port = 0;
        watch_count--;
        return 0;
    }
    return ERR_BAD_VALUE;
}

int32_t kcall__kstop_notifying_(int32_t port, int32_t token) {
    kernel::MutexHolder holder(watches_lock);
    int32_t stopped = 0;
    for (auto &watch : watches) {
        if (watch.port != port || watch.token != token) continue;
        watch.port = 0;
        watch_count--;
        stopped++;
    }
    return stopped ? 0 : ERR_BAD_VALUE;
}

}  // extern "C"
