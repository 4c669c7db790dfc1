// The main heap's descriptor and operations table, and its life.
#include "memory/main_heap.h"
#include "memory/runs.h"
#include "memory/deferred_give_back.h"
#include "kernel/records.h"
#include "kernel/syscalls.h"
#include <stdlib.h>

heap_descriptor main_heap;
heap_operations main_heap_table;

namespace {

// sbrk as a core operation: failure is null, not -1.
void *main_heap_core(int32_t increment, heap_descriptor *) {
    void *result = sbrk(increment);
    return result == (void *)-1 ? nullptr : result;
}

void clear(void *record, size_t size) { heap::zero_bytes(record, size); }

// A fresh, free lock; abort when the kernel has no semaphore for it.
void make_lock() {
    CountingLock &lock = heap::lock_of(&main_heap);
    sem_ident semaphore = create_sem(0, "gen_malloc");
    if (semaphore < 0) abort();
    lock.semaphore = semaphore;
    lock.count = 0;
}

}  // namespace

// _kfree_memory_ as the free-pages operation, without the trip into the
// kernel for a range that the kernel keeps as it is anyway: most frees give
// back a page or a few, and the heap reuses them soon.
status_code main_heap_free_pages(void *address, size_t length) {
    if (length < KERNEL_FREE_MEMORY_KEPT_BYTES) return 0;
    return _kfree_memory_(address, length);
}

void start_main_heap() {
    clear(&main_heap, sizeof main_heap);
    make_lock();
    clear(&main_heap_table, sizeof main_heap_table);
    main_heap_table.core = main_heap_core;
    main_heap_table.free_pages = main_heap_free_pages;
    start_heap_debugging_from_environment();
}

// The child starts with the heap's records as they read.
void main_heap_before_fork() {
    heap::lock_of(&main_heap).lock();
    heap::settle(&main_heap);
}

void main_heap_after_fork_parent() { heap::lock_of(&main_heap).unlock(); }

// The copied lock may be held by a thread that the child does not have.
void main_heap_after_fork_child() {
    refresh_heap_area();
    make_lock();
}
