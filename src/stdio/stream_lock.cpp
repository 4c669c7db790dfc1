// The per-stream locks and the withdrawing and publishing of the inline
// allowance (see stream_lock.h).
#include "stdio/stream_lock.h"
#include "stdio/stream.h"

namespace {

StreamSlot slots[stream_table_size];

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
// tried again after a pause.
void StreamSlot::lock() {
    if (atomic_add(&count, 1) == 0) return;
    for (;;) {
        sem_ident semaphore = semaphore_of(*this);
        if (semaphore > 0) {
            status_code result = acquire_sem(semaphore);
            if (result == 0) return;
            if (result == ERR_INTERRUPTED) continue;
        }
        snooze(retry_pause);
    }
}

bool StreamSlot::try_lock() {
    int32_t expected = 0;
    return __atomic_compare_exchange_n(&count, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED);
}

void StreamSlot::unlock() {
    if (atomic_add(&count, -1) <= 1) return;
    sem_ident semaphore = semaphore_of(*this);
    if (semaphore > 0) release_sem(semaphore);
}

StreamSlot *stream_slot(const FILE *stream) {
    uintptr_t offset = (uintptr_t)stream - (uintptr_t)_files;
    if (offset >= sizeof _files || offset % sizeof(FILE) != 0) return nullptr;
    return &slots[offset / sizeof(FILE)];
}

int32_t &window_left(FILE *stream) {
    StreamSlot *slot = stream_slot(stream);
    return slot ? slot->left : stream->buf_left;
}

namespace {

// Takes back the inline allowance of a held stream into its slot.
void withdraw_allowance(FILE *stream, StreamSlot *slot) {
    int32_t remaining = __atomic_exchange_n(&stream->buf_left, 0, __ATOMIC_ACQ_REL);
    int32_t kept = remaining > 0 ? remaining : 0;
    if (slot->published_left > kept) {
        // Claims granted before the withdrawal each still move buf_next by
        // one. Only a buf_next inside the published window is waited for:
        // a record rewritten from outside has nothing to wait for.
        unsigned char *start = slot->published_next;
        unsigned char *end = start + (slot->published_left - kept);
        for (int round = 0; round < claim_wait_rounds; round++) {
            unsigned char *next = __atomic_load_n(&stream->buf_next, __ATOMIC_ACQUIRE);
            if (next < start || next >= end) break;
            snooze(claim_wait_pause);
        }
    }
    slot->left = kept;
    slot->published_left = 0;
}

// Publishes the window's count as the inline allowance.
void publish_allowance(FILE *stream, StreamSlot *slot) {
    int32_t left = slot->left;
    slot->published_next = stream->buf_next;
    slot->published_left = left > 0 ? left : 0;
    __atomic_store_n(&stream->buf_left, left, __ATOMIC_RELEASE);
}

}  // namespace

void hold_stream(FILE *stream) {
    StreamSlot *slot = stream ? stream_slot(stream) : nullptr;
    if (slot == nullptr) return;
    slot->lock();
    withdraw_allowance(stream, slot);
}

bool try_hold_stream(FILE *stream) {
    StreamSlot *slot = stream ? stream_slot(stream) : nullptr;
    if (slot == nullptr) return true;
    if (!slot->try_lock()) return false;
    withdraw_allowance(stream, slot);
    return true;
}

void let_go_stream(FILE *stream) {
    StreamSlot *slot = stream ? stream_slot(stream) : nullptr;
    if (slot == nullptr) return;
    publish_allowance(stream, slot);
    slot->unlock();
}

void reset_stream_locks() {
    for (StreamSlot &slot : slots) {
        slot.count = 0;
        slot.semaphore = 0;
        slot.published_left = 0;
    }
}
