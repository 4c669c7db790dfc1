// Thread information: the records of _get_thread_info and
// _get_next_thread_info, with processor times from the host's CPU clocks.
#include "threads/thread_table.h"
#include "core/linux.h"
#include "core/support.h"
#include "records.h"
#include <status.h>

namespace kernel {
namespace {

// The host's CPU clock of one thread: its id made into a clock id, with the
// kind of time asked for (user and system, user only, or the scheduler's
// exact run time).
enum CpuClock : long { cpu_user_and_system = 0, cpu_user = 1, cpu_run_time = 2 };
constexpr long per_thread_clock = 4;

int64_t thread_clock_microseconds(int32_t id, CpuClock kind) {
    long clock = (long)((~(uint32_t)id) << 3) | per_thread_clock | kind;
    host::Timespec time{};
    if (host::failed(host::clock_gettime(clock, &time))) return -1;
    return (int64_t)time.seconds * 1000000 + time.nanoseconds / 1000;
}

struct CpuTimes {
    int64_t user, kernel;  // microseconds
};

// The run time is exact; the host counts its user and system shares in
// clock ticks, so they only divide it.
CpuTimes thread_cpu_times(int32_t id) {
    int64_t total = thread_clock_microseconds(id, cpu_run_time);
    if (total < 0) return {0, 0};
    int64_t user = thread_clock_microseconds(id, cpu_user);
    int64_t both = thread_clock_microseconds(id, cpu_user_and_system);
    if (user < 0 || both <= 0) return {total, 0};
    int64_t user_share = total * user / both;
    return {user_share, total - user_share};
}

// A thread that runs program code is reported running: the host does not
// say whether it is on a processor or ready for one.
int32_t state_of(const Thread &thread) {
    if (thread.life == suspended) return THREAD_SUSPENDED;
    if (__atomic_load_n(&thread.requests, __ATOMIC_SEQ_CST) & suspend_request) return THREAD_SUSPENDED;
    if (thread.waiting_on >= 0) return THREAD_WAITING;
    switch (thread.blocked_in) {
    case blocked_asleep: return THREAD_ASLEEP;
    case blocked_receiving: return THREAD_RECEIVING;
    case blocked_waiting: return THREAD_WAITING;
    default: return THREAD_RUNNING;
    }
}

void fill_info(const Thread &thread, kernel_thread_info &info) {
    memset(&info, 0, sizeof info);
    info.thread = thread.id;
    info.team = (int32_t)host::getpid();
    copy_string(info.name, thread.name, sizeof info.name);
    info.state = state_of(thread);
    info.priority = thread.priority;
    info.sem = thread.waiting_on;
    if (thread.life != finished) {
        CpuTimes times = thread_cpu_times(thread.id);
        info.user_time = times.user;
        info.kernel_time = times.kernel;
    }
    info.stack_base = (void *)thread.stack_low;
    info.stack_end = (void *)thread.stack_top;
}

}  // namespace
}  // namespace kernel

using namespace kernel;

extern "C" {

int32_t kcall__get_thread_info(int32_t id, kernel_thread_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    kernel_thread_info record;
    {
        MutexHolder holder(threads_lock);
        Thread *thread = find_thread_record(id);
        if (!thread || thread->life == finished) return ERR_BAD_THREAD_ID;
        fill_info(*thread, record);
    }
    *info = record;
    return 0;
}

int32_t kcall__get_next_thread_info(int32_t, int32_t *cookie, kernel_thread_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    kernel_thread_info record;
    int32_t next = -1;
    {
        MutexHolder holder(threads_lock);
        for (int slot = *cookie; slot < max_threads; slot++) {
            const Thread &thread = thread_at(slot);
            if (thread.life == unused || thread.life == finished) continue;
            fill_info(thread, record);
            next = slot + 1;
            break;
        }
    }
    if (next < 0) return ERR_BAD_VALUE;
    *info = record;
    *cookie = next;
    return 0;
}

}  // extern "C"
