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

    void lock();
    bool try_lock();
    void unlock();
};

// The slot of a record of the stream table, or null for any other record.
StreamSlot *stream_slot(const FILE *stream);

// Takes hold of a stream: its lock taken and the allowance withdrawn.
// Records outside the table are used as they are.
void hold_stream(FILE *stream);
// The same without waiting; false when another thread holds the stream.
bool try_hold_stream(FILE *stream);
// Publishes the allowance again and gives the lock back.
void let_go_stream(FILE *stream);

// Holds a stream for a scope.
class HeldStream {
public:
    explicit HeldStream(FILE *stream) : stream_(stream) { hold_stream(stream_); }
    ~HeldStream() { let_go_stream(stream_); }
    HeldStream(const HeldStream &) = delete;
    HeldStream &operator=(const HeldStream &) = delete;

private:
    FILE *stream_;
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
