// The system's information record: processors, memory, boot time and
// uptime as the host reports them, and how full the kernel's tables are.
#include "core/linux.h"
#include "core/support.h"
#include "ports/machine_memory.h"
#include "threads/thread_table.h"
#include "records.h"
#include <status.h>

namespace kernel {
int32_t semaphores_in_use();
int32_t semaphore_table_size();
}

// The processors the team may run on.
int32_t kernel::processor_count() {
    // 32 words give 1024 processor bits. The host reports how many bytes of the mask it filled,
    // and only those are counted.
    uint32_t mask[32] = {};
    long bytes = host::call(host::nr_sched_getaffinity, 0, sizeof mask, (long)mask);
    if (host::failed(bytes) || bytes <= 0) return 1;
    int32_t count = 0;
    for (long word = 0; word < bytes / 4; word++) count += __builtin_popcount(mask[word]);
    // An empty or failed answer still reports one processor.
    return count ? count : 1;
}

namespace {

enum : long { nr_sysinfo = 116 };
constexpr int clock_boottime = 7;

// The host's memory report (i386 layout).
struct HostSystemInfo {
    long uptime;
    unsigned long loads[3];
    unsigned long total_ram, free_ram, shared_ram, buffer_ram, total_swap, free_swap;
    unsigned short processes, padding;
    unsigned long total_high, free_high;
    unsigned int memory_unit;
    char reserved[8];
};
// The field sizes add up to 64 bytes. This check keeps the struct the same size as the host's
// record.
static_assert(sizeof(HostSystemInfo) == 64);

int64_t microseconds_of_clock(int clock) {
    host::Timespec time{};
    // A failed clock read counts as zero, so fill does not fail because of it.
    if (host::failed(host::clock_gettime(clock, &time))) return 0;
    return (int64_t)time.seconds * 1000000 + time.nanoseconds / 1000;
}

int32_t pages_of(unsigned long amount, unsigned int unit) {
    // A unit of 0 is treated as 1. For example, 2,000,000 units of 1024 bytes is 2,048,000,000
    // bytes, which is 500,000 pages. Larger results are capped at INT32_MAX.
    uint64_t bytes = (uint64_t)amount * (unit ? unit : 1);
    uint64_t pages = bytes / 4096;
    return pages > INT32_MAX ? INT32_MAX : (int32_t)pages;
}

int32_t threads_in_use() {
    // The threads lock is held so the slots do not change while they are counted. Only suspended
    // and running slots are counted.
    kernel::MutexHolder holder(kernel::threads_lock);
    int32_t count = 0;
    for (int slot = 0; slot < kernel::max_threads; slot++) {
        kernel::Life life = kernel::thread_at(slot).life;
        if (life == kernel::suspended || life == kernel::running) count++;
    }
    return count;
}

void fill(kernel_system_info &info) {
    memset(&info, 0, sizeof info);
    int64_t uptime = microseconds_of_clock(clock_boottime);
    info.uptime = uptime;
    // Boot time is the current wall-clock time minus the uptime.
    info.boot_time = microseconds_of_clock(host::clock_realtime) - uptime;
    info.cpu_count = kernel::processor_count();
    info.page_size = 4096;
    HostSystemInfo host_info{};
    if (!host::failed(host::call(nr_sysinfo, (long)&host_info))) {
        info.max_pages = pages_of(host_info.total_ram, host_info.memory_unit);
        // Used pages are the host's RAM minus its free RAM. If the host's report fails, both
        // fields stay zero.
        info.used_pages = info.max_pages - pages_of(host_info.free_ram, host_info.memory_unit);
    }
    info.max_sems = kernel::semaphore_table_size();
    info.used_sems = kernel::semaphores_in_use();
    info.max_ports = ports::max_ports;
    info.used_ports = ports::ports_in_use();
    info.max_threads = kernel::max_threads;
    info.used_threads = threads_in_use();
    kernel::copy_string(info.kernel_name, "tessera", sizeof info.kernel_name);
}

}  // namespace

extern "C" int32_t kcall__get_system_info(kernel_system_info *info, uint32_t size) {
    // A buffer smaller than the record is refused. A larger one is accepted, but only
    // sizeof(kernel_system_info) bytes are written to it.
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    kernel_system_info record;
    // The record is built in a local first and copied to the caller's buffer in a single
    // assignment.
    fill(record);
    *info = record;
    return 0;
}
