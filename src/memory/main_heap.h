// The team's main heap: one descriptor and one operations table, its "heap"
// area grown through sbrk, and its life across start-up, fork and the end.
#pragma once
#include <malloc.h>

// Only the library sees them: reached without the global offset table.
extern heap_descriptor main_heap __attribute__((visibility("hidden")));
extern heap_operations main_heap_table __attribute__((visibility("hidden")));

// Start-up: the "gen_malloc" semaphore and the core and free-pages slots.
void start_main_heap();
// Start-up, last step: the debugging heap when MALLOC_DEBUG is set
// (memory/debug/mcheck.cpp).
void start_heap_debugging_from_environment();
// The "heap" area of 4096 bytes at or above 0x80001000; false on failure.
bool create_heap_area();
// Termination leaves the heap alone: other threads may go on allocating
// until the team ends, which follows at once, so its lock, semaphore and
// state stay as they are.

// Around the kernel's fork: the forking thread holds the heap lock across
// it; the parent gives it back, the child starts over with a new lock and
// the area id of its own copy of the heap area.
void main_heap_before_fork();
void main_heap_after_fork_parent();
void main_heap_after_fork_child();

// The heap area's id after a fork (sbrk.cpp).
void refresh_heap_area();
