// Threads of the gate. A thread's id is its host thread id; the main
// thread's id is the team's id.
#include "threads.h"
#include "linux.h"
#include "support.h"
#include <status.h>

namespace kernel {
namespace {

struct Thread {
    int32_t id;  // 0: slot unused
    char name[32];
    uint32_t stack_low, stack_top;
};

constexpr int max_threads = 4096;
Thread threads[max_threads];
Mutex threads_lock;

Thread *find(int32_t id) {
    for (auto &thread : threads)
        if (thread.id == id && id) return &thread;
    return nullptr;
}

}  // namespace

void register_main_thread(uint32_t stack_low, uint32_t stack_top) {
    MutexHolder holder(threads_lock);
    threads[0] = {(int32_t)host::gettid(), "main thread", stack_low, stack_top};
}

int32_t current_thread() { return (int32_t)host::gettid(); }

bool is_team_thread(int32_t thread) {
    MutexHolder holder(threads_lock);
    return find(thread) != nullptr;
}

}  // namespace kernel

using namespace kernel;

extern "C" {

int32_t kcall_find_thread(const char *name) {
    if (!name) return current_thread();
    MutexHolder holder(threads_lock);
    for (auto &thread : threads)
        if (thread.id && compare_strings(thread.name, name) == 0) return thread.id;
    return ERR_NAME_NOT_FOUND;
}

// Four words about a thread's stacks: kernel stack low and high (none here),
// user stack low and top.
int32_t kcall__kget_thread_stacks_(int32_t id, uint32_t *out) {
    if (!out) return ERR_BAD_ADDRESS;
    MutexHolder holder(threads_lock);
    Thread *thread = find(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    out[0] = 0;
    out[1] = 0;
    out[2] = thread->stack_low;
    out[3] = thread->stack_top;
    return 0;
}

void kcall__kexit_team_(int32_t status) { host::exit_group(status); }

void kcall__kexit_thread_(int32_t status) {
    {
        MutexHolder holder(threads_lock);
        if (Thread *thread = find(current_thread())) thread->id = 0;
    }
    host::exit_thread(status);
}

}  // extern "C"
