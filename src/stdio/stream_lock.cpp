// The per-stream locks and the withdrawing and publishing of the inline
// allowance (see stream_lock.h).
#include "stdio/stream_lock.h"
#include "stdio/stream.h"

StreamSlot stream_slots[FOPEN_MAX];

namespace {

// How long a held stream waits for inline claims already granted to move
// buf_next: they are two instructions away from it, unless their thread was
// suspended in between.
constexpr int claim_wait_rounds = 2000;
constexpr time_usecs claim_wait_pause = 50;
// How long a waiter pauses before it tries again when the kernel has no
// semaphore to give it.
constexpr time_usecs retry_pause = 1000;

// The slot's semaphore, made by the first thread that needs it; of threads
// that race, one makes it and the others use that one.
sem_ident semaphore_of(StreamSlot &slot) {
    sem_ident semaphore = __atomic_load_n(&slot.semaphore, __ATOMIC_ACQUIRE);
    if (semaphore > 0) return semaphore;
    sem_ident made = create_sem(0, "stream lock");
    if (made < 0) return made;
    sem_ident expected = 0;
    if (__atomic_compare_exchange_n(&slot.semaphore, &expected, made, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return made;
    delete_sem(made);
    return expected;
}

}  // namespace

// A wait that ends in anything but success is not the lock: interrupted
// waits are repeated, and a semaphore that cannot be made or waited on is
// tried again after a pause. (The caller has counted itself in.)
void StreamSlot::wait_for_lock() {
    for (;;) {
        sem_ident made = semaphore_of(*this);
        if (made > 0) {
            status_code result = acquire_sem(made);
            if (result == 0) return;
            if (result == ERR_INTERRUPTED) continue;
        }
        snooze(retry_pause);
    }
}

void StreamSlot::wake_waiter() {
    sem_ident made = semaphore_of(*this);
    if (made > 0) release_sem(made);
}

// Claims granted before the withdrawal each still move buf_next by one.
// Only a buf_next inside the published window is waited for: a record
// rewritten from outside has nothing to wait for.
void wait_for_claims(FILE *stream, StreamSlot *slot, int32_t kept) {
    unsigned char *start = slot->published_next;
    unsigned char *end = start + (slot->published_left - kept);
    for (int round = 0; round < claim_wait_rounds; round++) {
        unsigned char *next = __atomic_load_n(&stream->buf_next, __ATOMIC_ACQUIRE);
        if (next < start || next >= end) return;
        snooze(claim_wait_pause);
    }
}

bool try_hold_stream(FILE *stream) {
    StreamSlot *slot = stream ? stream_slot(stream) : nullptr;
    if (slot == nullptr) return true;
    int32_t expected = 0;
    if (!__atomic_compare_exchange_n(&slot->count, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
        return false;
    int32_t remaining = __atomic_exchange_n(&stream->buf_left, 0, __ATOMIC_ACQ_REL);
    int32_t kept = remaining > 0 ? remaining : 0;
    if (slot->published_left > kept) wait_for_claims(stream, slot, kept);
    slot->left = kept;
    slot->published_left = 0;
    return true;
}

void reset_stream_locks() {
    for (StreamSlot &slot : stream_slots) {
        slot.count = 0;
        slot.semaphore = 0;
        slot.published_left = 0;
    }
}
