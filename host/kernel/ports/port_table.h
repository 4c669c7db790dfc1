// The machine's ports (see ports/machine_memory.h): finding them by id,
// deleting them, and the waits of their readers and writers.
#pragma once
#include <stdint.h>
#include "ports/machine_memory.h"

namespace ports {

// With the machine's lock held: the port an id names, or null. Ids encode
// the slot and a generation, so a stale id never names a newer port.
Port *find(int32_t id);
// With the lock held: empties the port, frees its slot and returns the wake
// words its waiters sleep on, which the caller wakes after the lock is
// given back (wake_deleted).
void remove(Port &port);
void wake_deleted(Port &port);

// Deletes the ports a team owns (the team is ending, or was found ended).
void delete_team_ports(int32_t team);
// With the lock held: whether the port's owner still runs; a port whose
// owner has ended is removed, and the caller wakes its waiters.
bool owner_alive(Port &port);

// The deadline of a wait with the semaphore calls' flags.
int64_t deadline_of(uint32_t flags, int64_t timeout);
enum TimeoutFlags : uint32_t { can_interrupt = 1, relative_timeout = 8, absolute_timeout = 16 };

}  // namespace ports
