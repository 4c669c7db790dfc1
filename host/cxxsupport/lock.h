// The support library's sleeping lock: a counter changed atomically decides
// whether the kernel semaphore is touched at all, so an uncontended take or
// give is one locked instruction. The semaphore is made on first contention
// (a lock of zero bytes is a valid free lock), which lets the compiler's
// runtime keep its locks in zero-initialised static storage.
#pragma once
#include <native.h>

namespace cxxsupport {

struct Lock {
    int32_t count;      // holder plus waiters; 0 when free
    sem_ident semaphore;  // 0 until first needed
};
static_assert(sizeof(Lock) == 8);

void lock(Lock &lock);
void unlock(Lock &lock);
// Deletes the semaphore, if one was made; the lock is free again.
void destroy(Lock &lock);

// Holds a lock for a scope.
class Holder {
public:
    explicit Holder(Lock &held) : held_(held) { lock(held_); }
    ~Holder() { unlock(held_); }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

private:
    Lock &held_;
};

}  // namespace cxxsupport
