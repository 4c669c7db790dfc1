// Ports as objects: making, deleting, finding, handing to another team and
// describing them. Messages are in ports/port_transfer.cpp.
#include "ports/port_table.h"
#include "core/linux.h"
#include "core/support.h"
#include "threads/waiting.h"
#include "records.h"
#include <status.h>

namespace ports {
namespace {

constexpr const char *unnamed = "unnamed port";

// Generations cycle through 1 to 524286 (0x7FFFFFFF / 4096 is 524287, and 0 is skipped), so the id
// made from them stays positive and above max_ports; e.g. slot 5 with generation 3 gives 3 * 4096
// + 6 = 12294.
uint32_t next_generation(uint32_t slot) {
    uint32_t &generation = machine().generations[slot];
    generation = (generation + 1) % (0x7FFFFFFF / max_ports);
    if (generation == 0) generation = 1;
    return generation;
}

// The record is zeroed first, so any of its fields that this does not set read as 0.
void fill_info(const Port &port, kernel_port_info &info) {
    memset(&info, 0, sizeof info);
    info.port = port.id;
    info.team = port.owner;
    memcpy(info.name, port.name, sizeof info.name);
    info.capacity = port.capacity;
    info.queue_count = port.queued;
    info.total_count = port.total_written;
}

// A port slot, after the ports of ended teams have been cleared away when
// the table is full. With the lock held.
Port *free_slot(Port *deleted[], int &deleted_count, int capacity) {
    MachineMemory &memory = machine();
    for (auto &port : memory.ports)
        if (!port.id) return &port;
    for (auto &port : memory.ports) {
        // Stops at `capacity` so `deleted` never overflows; further dead ports stay until a later
        // sweep.
        if (deleted_count == capacity) break;
        if (port.id && !team_alive(port.owner)) {
            remove(port);
            deleted[deleted_count++] = &port;
        }
    }
    for (auto &port : memory.ports)
        if (!port.id) return &port;
    return nullptr;
}

}  // namespace

Port *find(int32_t id) {
    if (id <= 0) return nullptr;
    // (id - 1) % max_ports undoes the encoding: 12294 gives slot 5. The exact id match then
    // rejects any id of an earlier generation of that slot.
    Port &port = machine().ports[(id - 1) % max_ports];
    return port.id == id ? &port : nullptr;
}

// Only queued messages are freed here; a message a writer reserved but has not yet linked is freed
// by that writer when `find` fails.
void remove(Port &port) {
    uint32_t number = port.first;
    while (number) {
        uint32_t next = message(number).next;
        free_message(number);
        number = next;
    }
    port.first = port.last = 0;
    port.queued = port.reserved = 0;
    port.id = 0;
}

void wake_deleted(Port &port) {
    kernel::shared_wake(&port.readable);
    kernel::shared_wake(&port.writable);
}

bool owner_alive(Port &port) {
    // The caller's own team is taken as alive without asking the host.
    if (port.owner == this_team() || team_alive(port.owner)) return true;
    remove(port);
    return false;
}

void delete_team_ports(int32_t team) {
    if (!machine_mapped()) return;  // the team never used a port
    MachineMemory &memory = machine();
    for (auto &port : memory.ports) {
        // An unlocked first test skips foreign or unused slots cheaply; the same test is repeated
        // under the lock, since another team may have changed the slot in between.
        if (port.owner != team || !port.id) continue;
        {
            MachineLock lock;
            if (!port.id || port.owner != team) continue;
            remove(port);
        }
        // Woken after the block has given the lock back; the slot's memory stays mapped, so the
        // reference is still usable.
        wake_deleted(port);
    }
}

int64_t deadline_of(uint32_t flags, int64_t timeout) {
    // A relative timeout is tested before an absolute one; with neither flag the wait has no end.
    if (flags & relative_timeout) return kernel::deadline_after(timeout);
    if (flags & absolute_timeout) return timeout;
    return kernel::forever;
}

}  // namespace ports

using namespace ports;

extern "C" {

// The name is the kernel's before the table is touched.
int32_t kcall_create_port(int32_t capacity, const char *name) {
    if (capacity < 1 || capacity > PORT_MAX_CAPACITY) return ERR_BAD_VALUE;
    char own_name[name_capacity];
    // The caller's name is copied before the lock is taken, so a fault on a bad pointer never
    // happens with the lock held.
    kernel::copy_string(own_name, name ? name : unnamed, sizeof own_name);
    int32_t owner = this_team();
    constexpr int most_deleted = 64;
    Port *deleted[most_deleted];
    int deleted_count = 0;
    int32_t result;
    {
        MachineLock lock;
        Port *port = free_slot(deleted, deleted_count, most_deleted);
        if (!port) {
            result = ERR_NO_MORE_PORTS;
        } else {
            uint32_t slot = (uint32_t)(port - machine().ports);
            // Clears every field of the slot, including the wake words and waiter counts of the
            // port that used it before.
            memset(port, 0, sizeof *port);
            memcpy(port->name, own_name, sizeof port->name);
            port->capacity = capacity;
            port->owner = owner;
            port->id = (int32_t)(next_generation(slot) * max_ports + slot + 1);
            result = port->id;
        }
    }
    // Ports swept by free_slot are woken only now, after the lock has been given back.
    for (int i = 0; i < deleted_count; i++) wake_deleted(*deleted[i]);
    return result;
}

int32_t kcall_delete_port(int32_t id) {
    Port *port;
    {
        MachineLock lock;
        port = find(id);
        if (!port) return ERR_BAD_PORT_ID;
        remove(*port);
    }
    wake_deleted(*port);
    return 0;
}

// Ports whose team has ended are deleted as they are met.
int32_t kcall_find_port(const char *name) {
    if (!name) return ERR_BAD_VALUE;
    char wanted[name_capacity];
    kernel::copy_string(wanted, name, sizeof wanted);
    MachineLock lock;
    for (auto &port : machine().ports) {
        if (!port.id || kernel::compare_strings(port.name, wanted) != 0) continue;
        int32_t id = port.id;
        // The id is read before owner_alive, which may clear it; a port with an ended owner is
        // removed and its waiters woken, and the search goes on.
        if (owner_alive(port)) return id;
        wake_deleted(port);
    }
    return ERR_NAME_NOT_FOUND;
}

int32_t kcall_set_port_owner(int32_t id, int32_t team) {
    // The team is checked before the lock is taken, because team_alive reads the host's process
    // files.
    if (team != this_team() && !team_alive(team)) return ERR_BAD_TEAM_ID;
    MachineLock lock;
    Port *port = find(id);
    if (!port) return ERR_BAD_PORT_ID;
    port->owner = team;
    return 0;
}

int32_t kcall__get_port_info(int32_t id, kernel_port_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    kernel_port_info record;
    {
        MachineLock lock;
        Port *port = find(id);
        if (!port) return ERR_BAD_PORT_ID;
        if (!owner_alive(*port)) {
            wake_deleted(*port);
            return ERR_BAD_PORT_ID;
        }
        fill_info(*port, record);
    }
    *info = record;
    return 0;
}

// The ports of a team (0: the caller's) from the cookie's slot on.
int32_t kcall__get_next_port_info(int32_t team, int32_t *cookie, kernel_port_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info) return ERR_BAD_VALUE;
    // The cookie is a slot index; each call stores the slot after the one it reported.
    int32_t start = *cookie;
    if (start < 0) return ERR_BAD_VALUE;
    if (team == 0) team = this_team();
    else if (team < 0 || !team_alive(team)) return ERR_BAD_TEAM_ID;
    kernel_port_info record;
    int32_t next = -1;
    {
        MachineLock lock;
        for (int32_t slot = start; slot < max_ports; slot++) {
            Port &port = machine().ports[slot];
            if (!port.id || port.owner != team) continue;
            fill_info(port, record);
            next = slot + 1;
            break;
        }
    }
    // A scan that finds no further port reports the end of the list with ERR_BAD_VALUE.
    if (next < 0) return ERR_BAD_VALUE;  // no more, as for the other kinds
    *info = record;
    *cookie = next;
    return 0;
}

}  // extern "C"
