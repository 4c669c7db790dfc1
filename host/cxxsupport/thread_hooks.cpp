// The thread interface that the compiler's runtime and unwinder call
// (mutexes, once-only initialisation, thread-specific keys), built on the
// system's semaphores and thread data blocks. The runtime was compiled for
// a C library whose mutex is 24 bytes and whose static initialisers are all
// zero bytes; those are the only layouts it relies on. Defining the key
// creation entry also tells the runtime that threads are in use, so it
// takes its locks.
#include "lock.h"
#include <stdlib.h>

namespace {

struct Mutex {
    cxxsupport::Lock lock;
    uint32_t reserved[4];
};
static_assert(sizeof(Mutex) == 24);

// Keys: a team-wide table of destructors, and per thread a table of values
// in the thread's data block.
constexpr int max_keys = 32;
constexpr int32_t values_tag = 0x632B2B6B;  // 'c++k'
constexpr int destructor_rounds = 4;

struct KeyValues {
    void *values[max_keys];
    int32_t exit_callback_registered;
};

cxxsupport::Lock keys_lock;
bool key_used[max_keys];
void (*key_destructors[max_keys])(void *);

// Runs the destructors of the ending thread's non-null values; a destructor
// may set values again, so the walk is repeated a few times.
void run_key_destructors(void *argument) {
    auto *own = (KeyValues *)argument;
    for (int round = 0; round < destructor_rounds; round++) {
        bool any = false;
        for (int key = 0; key < max_keys; key++) {
            void *value = own->values[key];
            void (*destructor)(void *) = key_destructors[key];
            if (!value || !destructor || !key_used[key]) continue;
            own->values[key] = nullptr;
            destructor(value);
            any = true;
        }
        if (!any) break;
    }
}

KeyValues *values_of_thread() {
    return (KeyValues *)_thread_data(values_tag, sizeof(KeyValues));
}

// Once-only initialisation: 0 not run, 1 running, 2 done.
cxxsupport::Lock once_lock;
thread_ident once_owner = -1;
int32_t once_depth;

// The once lock is recursive: an initialisation may run another one.
void lock_once() {
    thread_ident self = find_thread(nullptr);
    if (__atomic_load_n(&once_owner, __ATOMIC_ACQUIRE) == self) {
        once_depth++;
        return;
    }
    cxxsupport::lock(once_lock);
    __atomic_store_n(&once_owner, self, __ATOMIC_RELEASE);
    once_depth = 1;
}

void unlock_once() {
    if (--once_depth) return;
    __atomic_store_n(&once_owner, -1, __ATOMIC_RELEASE);
    cxxsupport::unlock(once_lock);
}

constexpr int status_invalid = 22;   // the runtime only compares results with 0
constexpr int status_no_room = 11;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int pthread_mutex_init(Mutex *mutex, const void *) {
    *mutex = Mutex{};
    return 0;
}

__attribute__((visibility("default"))) int pthread_mutex_destroy(Mutex *mutex) {
    cxxsupport::destroy(mutex->lock);
    return 0;
}

__attribute__((visibility("default"))) int pthread_mutex_lock(Mutex *mutex) {
    cxxsupport::lock(mutex->lock);
    return 0;
}

__attribute__((visibility("default"))) int pthread_mutex_unlock(Mutex *mutex) {
    cxxsupport::unlock(mutex->lock);
    return 0;
}

__attribute__((visibility("default"))) int pthread_once(int32_t *control, void (*routine)()) {
    if (__atomic_load_n(control, __ATOMIC_ACQUIRE) == 2) return 0;
    lock_once();
    if (*control == 0) {
        *control = 1;
        routine();
        __atomic_store_n(control, 2, __ATOMIC_RELEASE);
    }
    unlock_once();
    return 0;
}

__attribute__((visibility("default"))) int pthread_key_create(uint32_t *key, void (*destructor)(void *)) {
    cxxsupport::Holder holder(keys_lock);
    for (int index = 0; index < max_keys; index++) {
        if (key_used[index]) continue;
        key_used[index] = true;
        key_destructors[index] = destructor;
        *key = (uint32_t)index;
        return 0;
    }
    return status_no_room;
}

__attribute__((visibility("default"), alias("pthread_key_create"))) int __pthread_key_create(
    uint32_t *key, void (*destructor)(void *));

__attribute__((visibility("default"))) int pthread_key_delete(uint32_t key) {
    if (key >= max_keys) return status_invalid;
    cxxsupport::Holder holder(keys_lock);
    key_used[key] = false;
    key_destructors[key] = nullptr;
    return 0;
}

__attribute__((visibility("default"))) void *pthread_getspecific(uint32_t key) {
    if (key >= max_keys) return nullptr;
    KeyValues *own = (KeyValues *)_thread_find_data(values_tag);
    return own ? own->values[key] : nullptr;
}

__attribute__((visibility("default"))) int pthread_setspecific(uint32_t key, const void *value) {
    if (key >= max_keys) return status_invalid;
    KeyValues *own = values_of_thread();
    if (!own) return status_no_room;
    if (!own->exit_callback_registered) {
        _on_exit_thread(run_key_destructors, own);
        own->exit_callback_registered = 1;
    }
    own->values[key] = (void *)value;
    return 0;
}

}
