// The per-stream locks, kept beside the stream table because the 80-byte
// record has no room for them, and the inline allowance they guard.
//
// Every exported call on a stream of the table holds that stream's lock,
// so calls on one stream never interleave. The inline character paths of
// compiled programs take no lock. They claim a byte of the window with an
// atomic decrement of buf_left (a claim counts only when the count was
// positive) and take the byte's address with an atomic increment of
// buf_next, so however many threads race, no more bytes are claimed than
// the window holds. The record's buf_left is therefore only an allowance
// that the library publishes when a call lets go of the stream. A call
// that takes hold of the stream first withdraws it (buf_left becomes 0,
// so every further claim fails and goes to the slow path, which waits for
// the lock), waits for claims already granted to finish moving buf_next,
// and then works on the window's count kept here. Records outside the
// table (the string streams of sprintf and the number parsers, which live
// on one call's stack) are never shared: they have no lock and keep their
// count in buf_left itself.
#pragma once
#include <native.h>
#include <stdio.h>

struct StreamSlot {
    int32_t count;        // the holder plus the waiters; 0 when free
    sem_ident semaphore;  // made on first contention; 0 until then
    int32_t left;         // the window's count while the stream is held
    unsigned char *published_next;  // buf_next when the allowance was published
    int32_t published_left;         // the allowance published, 0 for none

    // The parts that meet another thread: waiting for the lock, and waking
    // a waiter.
    void wait_for_lock();
    void wake_waiter();
};

// One slot per record of the stream table.
extern StreamSlot stream_slots[FOPEN_MAX];

// The slot of a record of the stream table, or null for any other record.
// A record is 80 bytes, 16 times 5: an offset into the table names a record
// when its low four bits are clear and the rest is a multiple of 5, which
// multiplying by the inverse of 5 (modulo 2^32) tells in one step: the
// product is the quotient for multiples of 5 and larger than any slot
// number for everything else.
inline StreamSlot *stream_slot(const FILE *stream) {
    static_assert(sizeof(FILE) == 80);
    constexpr uint32_t inverse_of_5 = 0xCCCCCCCDu;
    uint32_t offset = (uint32_t)((uintptr_t)stream - (uintptr_t)_files);
    if (offset & 15) return nullptr;
    uint32_t slot = (offset >> 4) * inverse_of_5;
    return slot < (uint32_t)FOPEN_MAX ? &stream_slots[slot] : nullptr;
}

// Waits until inline claims granted before a withdrawal have moved
// buf_next (see hold_stream).
void wait_for_claims(FILE *stream, StreamSlot *slot, int32_t kept);

// Takes hold of a stream: its lock taken and the inline allowance withdrawn.
// Records outside the table are used as they are. (Inline, with the waits
// out of line: an uncontended hold is two locked instructions.)
inline void hold_stream_in(FILE *stream, StreamSlot *slot) {
    if (slot == nullptr) return;
    if (__atomic_fetch_add(&slot->count, 1, __ATOMIC_ACQUIRE) != 0) slot->wait_for_lock();
    int32_t remaining = __atomic_exchange_n(&stream->buf_left, 0, __ATOMIC_ACQ_REL);
    int32_t kept = remaining > 0 ? remaining : 0;
    if (slot->published_left > kept) wait_for_claims(stream, slot, kept);
    slot->left = kept;
    slot->published_left = 0;
}

inline void hold_stream(FILE *stream) { hold_stream_in(stream, stream ? stream_slot(stream) : nullptr); }

// The same without waiting; false when another thread holds the stream.
bool try_hold_stream(FILE *stream);

// Publishes the window's count as the inline allowance and gives the lock
// back.
inline void let_go_stream_in(FILE *stream, StreamSlot *slot) {
    if (slot == nullptr) return;
    int32_t left = slot->left;
    slot->published_next = stream->buf_next;
    slot->published_left = left > 0 ? left : 0;
    __atomic_store_n(&stream->buf_left, left, __ATOMIC_RELEASE);
    if (__atomic_fetch_sub(&slot->count, 1, __ATOMIC_RELEASE) > 1) slot->wake_waiter();
}

inline void let_go_stream(FILE *stream) { let_go_stream_in(stream, stream ? stream_slot(stream) : nullptr); }

// Holds a stream for a scope.
class HeldStream {
public:
    explicit HeldStream(FILE *stream) : stream_(stream), slot_(stream ? stream_slot(stream) : nullptr) {
        hold_stream_in(stream_, slot_);
    }
    ~HeldStream() { let_go_stream_in(stream_, slot_); }
    HeldStream(const HeldStream &) = delete;
    HeldStream &operator=(const HeldStream &) = delete;

private:
    FILE *stream_;
    StreamSlot *slot_;
};

// The same for callers that must not wait: held() tells whether the stream
// was free.
class TriedStream {
public:
    explicit TriedStream(FILE *stream) : stream_(stream), held_(try_hold_stream(stream)) {}
    ~TriedStream() {
        if (held_) let_go_stream(stream_);
    }
    bool held() const { return held_; }
    TriedStream(const TriedStream &) = delete;
    TriedStream &operator=(const TriedStream &) = delete;

private:
    FILE *stream_;
    bool held_;
};

// After fork: the child's only thread holds no stream, and the parent's
// semaphores are not the child's.
void reset_stream_locks();
