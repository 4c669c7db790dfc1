// errno of threads other than the main thread: an entry of the thread's data
// block. A thread whose block is missing or full still gets a usable word of
// its own, from a small table keyed by thread id; the words of ended threads
// are handed out again.
#include "runtime/thread_errno.h"
#include "runtime/thread_data.h"
#include <native.h>

extern "C" void *_thread_data(int32_t tag, int32_t length);

namespace {

struct SpareWord {
    volatile int32_t owner;  // thread id, 0 while free
    int value;
};

constexpr int spare_count = 64;
SpareWord spares[spare_count];
int shared_last_resort;

bool claim(SpareWord &spare, int32_t previous_owner, thread_ident thread) {
    if (!__atomic_compare_exchange_n(&spare.owner, &previous_owner, thread, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_RELAXED))
        return false;
    spare.value = 0;
    return true;
}

bool has_ended(thread_ident thread) {
    thread_info info;
    return _get_thread_info(thread, &info, sizeof info) < 0;
}

int *spare_word(thread_ident thread) {
    for (SpareWord &spare : spares)
        if (spare.owner == thread) return &spare.value;
    for (SpareWord &spare : spares)
        if (claim(spare, 0, thread)) return &spare.value;
    // All taken: the word of a thread that has ended is free again.
    for (SpareWord &spare : spares) {
        int32_t owner = spare.owner;
        if (owner != 0 && has_ended(owner) && claim(spare, owner, thread)) return &spare.value;
    }
    return &shared_last_resort;
}

}  // namespace

int *thread_errno_word() {
    if (auto *word = (int *)_thread_data(thread_data::errno_tag, sizeof(int))) return word;
    return spare_word(find_thread(nullptr));
}
