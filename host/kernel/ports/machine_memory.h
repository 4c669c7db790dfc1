// Memory every team of the machine shares: the port table and the messages
// waiting in ports. It is one file of the boot folder
// ("var/tmp/.ports-<version>-<size>"), mapped shared by each team's
// kernel, so a port made by one team is found, written and read by the
// others; its locks and wake words are futexes the
// host keys by the file, not by the team. Without a boot folder to hold the
// file the memory is the team's own and ports stay inside the team.
//
// A fresh file is all zeros, and all zeros is the empty state: no port, no
// message, every lock free. The machine's lock is held only for short table
// changes and never while a caller's memory is touched, so a fault on a bad
// address never leaves it held. A team that ends while holding it (killed
// by the host) is noticed by the next team that waits for it long enough.
#pragma once
#include <stdint.h>
#include "threads/thread_table.h"

namespace ports {

constexpr int32_t max_ports = 4096;
constexpr uint32_t max_messages = 65536;
constexpr uint32_t max_cells = 65536;
constexpr uint32_t cell_bytes = 252;
constexpr int32_t name_capacity = 32;

// A port. Its two wake words change whenever what their waiters wait for
// may have changed: a message arrived or the port went away (readers), room
// was made or the port went away (writers).
struct Port {
    int32_t id;                 // 0: slot unused
    int32_t owner;              // the owning team (host process id)
    int32_t capacity;           // messages it holds at most
    int32_t queued;             // messages in the queue
    int32_t reserved;           // writers' slots: queued plus messages being copied in
    uint32_t first, last;       // message numbers of the queue (0: none)
    int32_t total_written;
    volatile int32_t readable;  // wake word of readers
    volatile int32_t writable;  // wake word of writers
    int32_t readers_waiting;    // so that a wake costs a host call only
    int32_t writers_waiting;    // when someone sleeps
    char name[name_capacity];
};

// One message: code, size and the first of the cells holding its bytes.
struct Message {
    int32_t code;
    uint32_t size;
    uint32_t first_cell;
    uint32_t next;  // the next message of its port's queue, or of the free list
};

struct Cell {
    uint32_t next;
    uint8_t bytes[cell_bytes];
};
static_assert(sizeof(Cell) == 256);

struct MachineMemory {
    uint32_t magic;
    uint32_t layout_size;
    volatile int32_t lock;          // 0 free, 1 held, 2 held with waiters
    volatile int32_t lock_holder;   // host process id of the holder
    uint32_t generations[max_ports];
    Port ports[max_ports];
    // Messages and cells are numbered from 1; each pool hands out freed
    // numbers first, then ones never used (below `*_high`).
    uint32_t free_messages, messages_high;
    uint32_t free_cells, cells_high;
    uint32_t cells_in_use;
    Message messages[max_messages + 1];
    Cell cells[max_cells + 1];
};

// The machine's memory, mapped on first use (never null: the team's own
// memory when the machine's file cannot be had).
extern MachineMemory *mapped_machine;
MachineMemory &map_machine();
inline MachineMemory &machine() {
    MachineMemory *memory = __atomic_load_n(&mapped_machine, __ATOMIC_ACQUIRE);
    return memory ? *memory : map_machine();
}
// Whether this team has mapped it yet.
bool machine_mapped();
// How many ports are in use; the table's size is max_ports.
int32_t ports_in_use();

// The machine's lock, for short table changes. Taken and given inline when
// it is free or nobody waits; the holder is recorded by its thread id.
class MachineLock {
public:
    MachineLock() {
        MachineMemory &memory = machine();
        int32_t state = 0;
        if (!__atomic_compare_exchange_n(&memory.lock, &state, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            wait_for_holder(memory, state);
        __atomic_store_n(&memory.lock_holder, kernel::current_thread(), __ATOMIC_RELAXED);
    }
    ~MachineLock() {
        MachineMemory &memory = machine();
        __atomic_store_n(&memory.lock_holder, 0, __ATOMIC_RELAXED);
        if (__atomic_exchange_n(&memory.lock, 0, __ATOMIC_RELEASE) == 2) wake_waiter(memory);
    }
    MachineLock(const MachineLock &) = delete;
    MachineLock &operator=(const MachineLock &) = delete;

private:
    static void wait_for_holder(MachineMemory &memory, int32_t state);
    static void wake_waiter(MachineMemory &memory);
};

// Whether the team (host process) `team` is still running.
bool team_alive(int32_t team);
int32_t this_team();

// Cells and messages, with the machine's lock held. allocate_* return 0
// when the pool is exhausted.
uint32_t allocate_message();
void free_message(uint32_t number);
uint32_t allocate_cells(uint32_t size);
void free_cells(uint32_t first);
inline Message &message(uint32_t number) { return machine().messages[number]; }

// Copies bytes in or out of a chain of cells (no lock needed: the chain is
// the caller's own while it copies).
void copy_into_cells(uint32_t first_cell, const void *source, uint32_t size);
void copy_out_of_cells(uint32_t first_cell, void *destination, uint32_t size);

}  // namespace ports
