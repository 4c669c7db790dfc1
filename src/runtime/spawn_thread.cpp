// spawn_thread and the start function every thread it makes runs first: the
// thread data block lives in that function's frame, so it lasts exactly as
// long as the thread.
#include "runtime/known_stacks.h"
#include "runtime/spawned_threads.h"
#include "runtime/thread_data.h"
#include "kernel/syscalls.h"
#include <native.h>
#include <stdlib.h>
#include <string.h>

extern "C" {
extern int32_t _data_offset_thread_;
void _thread_do_exit_notification(void);
}

namespace {

volatile int32_t running_threads;

int32_t count_running(int32_t change) { return __atomic_add_fetch(&running_threads, change, __ATOMIC_ACQ_REL); }

struct StartRecord {
    thread_entry function;
    void *argument;
};
static_assert(sizeof(StartRecord) == 8);

// Keeps the compiler from treating the block as dead: it is only reached
// through addresses computed from the stack's top.
inline void block_in_use(void *block) { asm volatile("" : : "r"(block) : "memory"); }

int32_t start_thread(void *raw_record) {
    alignas(8) unsigned char block[thread_data::block_size];
    unsigned char *header_end = block + sizeof block;
    memcpy(header_end - sizeof(thread_data::BlockHeader), &thread_data::header_template,
           sizeof(thread_data::BlockHeader));
    block_in_use(block);

    uint32_t stacks[4];
    if (_kget_thread_stacks_(find_thread(nullptr), stacks) == 0) {
        _data_offset_thread_ = (int32_t)(stacks[3] - (uint32_t)header_end);
        known_stacks::remember_thread(stacks[2], stacks[3]);
    }

    auto *record = (StartRecord *)raw_record;
    thread_entry function = record->function;
    void *argument = record->argument;
    free(record);

    int32_t result = function(argument);
    _thread_do_exit_notification();
    known_stacks::forget_thread(known_stacks::stack_pointer());
    block_in_use(block);
    count_running(-1);
    return result;
}

}  // namespace

namespace spawned_threads {
int32_t running() { return __atomic_load_n(&running_threads, __ATOMIC_ACQUIRE); }
void reset_after_fork(int32_t count) { running_threads = count; }
}  // namespace spawned_threads

// A thread without a function is refused before anything is made: the
// start function would have nothing to call.
extern "C" thread_ident spawn_thread(thread_entry function, const char *name, int32_t priority, void *data) {
    if (!function) return ERR_BAD_VALUE;
    auto *record = (StartRecord *)malloc(sizeof(StartRecord));
    if (!record) return ERR_NO_MEMORY;
    record->function = function;
    record->argument = data;
    // Counted before it exists, so a fork never misses it.
    count_running(1);
    thread_ident thread = _kspawn_thread_(start_thread, name, priority, record);
    if (thread < 0) {
        count_running(-1);
        free(record);
    }
    return thread;
}
