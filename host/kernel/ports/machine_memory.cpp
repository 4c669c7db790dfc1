// The memory every team of the machine shares (see ports/machine_memory.h).
#include "ports/machine_memory.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include "threads/thread_table.h"

namespace ports {
namespace {

constexpr uint32_t memory_magic = 0x50525432;  // "PRT2": the layout's version
constexpr uint32_t memory_size = (sizeof(MachineMemory) + 4095) & ~4095u;
// The file's name carries the layout's version and size, so kernels of
// another layout never share a file.
constexpr const char *file_pattern = "%s/var/tmp/.ports-%x-%x";
// Kernel memory is asked for below the program's range.
constexpr uint32_t placement_hint = 0x50000000;
// How long a team waits for the lock before it asks whether its holder
// still runs.
constexpr long holder_check_seconds = 1;

KERNEL_MUTEX(mapping_lock);

MachineMemory *map_anonymous() {
    void *memory = host::mmap((void *)placement_hint, memory_size, host::prot_read | host::prot_write,
                              host::map_private | host::map_anonymous | host::map_noreserve, -1, 0);
    if (host::failed((long)memory)) kernel::fatal("no memory for the port table");
    return (MachineMemory *)memory;
}

// The boot folder's file, grown to the table's size, mapped shared; null
// when it cannot be had or holds another layout.
MachineMemory *map_machine_file() {
    const kernel::BootFolder &boot = kernel::boot_folder();
    if (!boot.present) return nullptr;
    char path[kernel::host_path_capacity];
    kernel::print_to(path, sizeof path, file_pattern, boot.canonical, memory_magic, (uint32_t)sizeof(MachineMemory));
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path,
                         host::o_rdwr | host::o_creat | host::o_cloexec, 0666);
    if (host::failed(fd)) return nullptr;
    host::Statx status{};
    void *memory = nullptr;
    if (!host::failed(host::statx(fd, "", host::at_empty_path, &status)) &&
        (status.size >= memory_size ||
         !host::failed(host::call(host::nr_ftruncate64, fd, (long)memory_size, 0))))
        memory = host::mmap((void *)placement_hint, memory_size, host::prot_read | host::prot_write,
                            host::map_shared, (int)fd, 0);
    host::close((int)fd);
    if (!memory || host::failed((long)memory)) return nullptr;
    auto *machine_memory = (MachineMemory *)memory;
    uint32_t expected = 0;
    __atomic_compare_exchange_n(&machine_memory->magic, &expected, memory_magic, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    if (machine_memory->magic != memory_magic) {
        host::munmap(memory, memory_size);
        return nullptr;
    }
    uint32_t no_size = 0;
    __atomic_compare_exchange_n(&machine_memory->layout_size, &no_size, (uint32_t)sizeof(MachineMemory), false,
                                __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    if (machine_memory->layout_size != sizeof(MachineMemory)) {
        host::munmap(memory, memory_size);
        return nullptr;
    }
    return machine_memory;
}

enum : long { nr_kill = 37 };
constexpr long esrch = 3;

// A dead holder's lock is taken over; the tables may then hold a change it
// left half made, which is the price of not waiting for ever.
void take_over_from_dead_holder(MachineMemory &memory) {
    int32_t holder = __atomic_load_n(&memory.lock_holder, __ATOMIC_SEQ_CST);
    if (!holder || team_alive(holder)) return;
    if (__atomic_compare_exchange_n(&memory.lock_holder, &holder, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        __atomic_store_n(&memory.lock, 0, __ATOMIC_SEQ_CST);
}

// The state letter of /proc/<id>/stat: what follows the name's closing
// parenthesis.
char host_process_state(int32_t id) {
    char path[48];
    kernel::print_to(path, sizeof path, "/proc/%d/stat", id);
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path, host::o_rdonly | host::o_cloexec);
    if (host::failed(fd)) return 0;
    char text[512];
    long length = host::call(host::nr_read, fd, (long)text, sizeof text - 1);
    host::close((int)fd);
    if (length <= 0) return 0;
    text[length] = 0;
    char *close_parenthesis = nullptr;
    for (char *cursor = text; *cursor; cursor++)
        if (*cursor == ')') close_parenthesis = cursor;
    return close_parenthesis && close_parenthesis[1] == ' ' ? close_parenthesis[2] : 0;
}

}  // namespace

MachineMemory *mapped_machine;

MachineMemory &map_machine() {
    kernel::MutexHolder holder(mapping_lock);
    if (!mapped_machine) {
        MachineMemory *memory = map_machine_file();
        __atomic_store_n(&mapped_machine, memory ? memory : map_anonymous(), __ATOMIC_RELEASE);
    }
    return *mapped_machine;
}

bool machine_mapped() { return __atomic_load_n(&mapped_machine, __ATOMIC_ACQUIRE) != nullptr; }

int32_t ports_in_use() {
    MachineLock lock;
    int32_t count = 0;
    for (const auto &port : machine().ports)
        if (port.id) count++;
    return count;
}

// Alive unless the host knows no such process, or only its remains (a
// team that ended and was not yet waited for).
bool team_alive(int32_t team) {
    if (team <= 0) return false;
    if (host::call(nr_kill, team, 0) == -esrch) return false;
    char state = host_process_state(team);
    return state != 'Z' && state != 'X';
}

int32_t this_team() { return (int32_t)host::getpid(); }

void MachineLock::wait_for_holder(MachineMemory &memory, int32_t state) {
    if (state != 2) state = __atomic_exchange_n(&memory.lock, 2, __ATOMIC_ACQUIRE);
    while (state != 0) {
        host::Timespec limit{holder_check_seconds, 0};
        long result = host::futex_wait_shared(&memory.lock, 2, &limit);
        if (result == -host::etimedout) take_over_from_dead_holder(memory);
        state = __atomic_exchange_n(&memory.lock, 2, __ATOMIC_ACQUIRE);
    }
}

void MachineLock::wake_waiter(MachineMemory &memory) { host::futex_wake_shared(&memory.lock, 1); }

uint32_t allocate_message() {
    MachineMemory &memory = machine();
    uint32_t number = memory.free_messages;
    if (number) {
        memory.free_messages = memory.messages[number].next;
    } else {
        if (memory.messages_high >= max_messages) return 0;
        number = ++memory.messages_high;
    }
    memory.messages[number] = {};
    return number;
}

void free_message(uint32_t number) {
    MachineMemory &memory = machine();
    free_cells(memory.messages[number].first_cell);
    memory.messages[number] = {};
    memory.messages[number].next = memory.free_messages;
    memory.free_messages = number;
}

namespace {

uint32_t take_cell(MachineMemory &memory) {
    uint32_t number = memory.free_cells;
    if (number) {
        memory.free_cells = memory.cells[number].next;
    } else {
        if (memory.cells_high >= max_cells) return 0;
        number = ++memory.cells_high;
    }
    memory.cells[number].next = 0;
    memory.cells_in_use++;
    return number;
}

uint32_t cells_for(uint32_t size) { return (size + cell_bytes - 1) / cell_bytes; }

}  // namespace

// A chain of cells for `size` bytes, or 0 when the pool cannot hold it
// (then nothing is taken). A size of 0 needs no cell and also gives 0.
uint32_t allocate_cells(uint32_t size) {
    MachineMemory &memory = machine();
    uint32_t needed = cells_for(size);
    uint32_t available = max_cells - memory.cells_in_use;
    if (needed == 0 || needed > available) return 0;
    uint32_t first = 0, last = 0;
    for (uint32_t i = 0; i < needed; i++) {
        uint32_t cell = take_cell(memory);
        if (last) memory.cells[last].next = cell; else first = cell;
        last = cell;
    }
    return first;
}

void free_cells(uint32_t first) {
    MachineMemory &memory = machine();
    while (first) {
        uint32_t next = memory.cells[first].next;
        memory.cells[first].next = memory.free_cells;
        memory.free_cells = first;
        memory.cells_in_use--;
        first = next;
    }
}

void copy_into_cells(uint32_t cell, const void *source, uint32_t size) {
    MachineMemory &memory = machine();
    auto *from = (const uint8_t *)source;
    while (size && cell) {
        uint32_t part = size < cell_bytes ? size : cell_bytes;
        memcpy(memory.cells[cell].bytes, from, part);
        from += part;
        size -= part;
        cell = memory.cells[cell].next;
    }
}

void copy_out_of_cells(uint32_t cell, void *destination, uint32_t size) {
    MachineMemory &memory = machine();
    auto *to = (uint8_t *)destination;
    while (size && cell) {
        uint32_t part = size < cell_bytes ? size : cell_bytes;
        memcpy(to, memory.cells[cell].bytes, part);
        to += part;
        size -= part;
        cell = memory.cells[cell].next;
    }
}

}  // namespace ports
