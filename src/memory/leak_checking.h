// Leak checking: one table of outstanding allocations for the malloc family
// and one for operator new, each switched on by the program.
#pragma once
#include <leak_checking.h>
#include <stddef.h>
#include <stdint.h>

extern "C" {
void *unchecked_malloc(size_t size);
void unchecked_free(void *address);
void *unchecked_realloc(void *address, size_t size);
}

// The recorders with the frame of the entry point that was called (malloc,
// free, operator new, ...): call address 1 is its return address.
void record_malloc_from(const void *entry_frame, void *address, size_t size);
void record_realloc_from(const void *entry_frame, void *new_address, void *old_address, size_t size);
void record_free_from(const void *entry_frame, void *address);
void record_new_from(const void *entry_frame, void *address, size_t size);
void record_delete_from(const void *entry_frame, void *address);

// MallocLeakChecking() as the entry points ask it on every call: the switch
// alone while it is off, which is nearly always.
inline bool malloc_recording() { return mallocLeakCheckingOn && MallocLeakChecking(); }

// The frame of the function that called the current one.
#define CALLER_FRAME() (*(void *const *)__builtin_frame_address(0))
