// The exit-handler table: 64 handlers, run last registered first when the
// team ends normally (unless abort set its flag).
#pragma once
#include <stdint.h>

constexpr int exit_handler_capacity = 64;

// Appends a handler for the library itself (no stdio set-up); returns false
// when the table is full.
bool register_library_exit_handler(void (*handler)(void));
// Appends a library handler only if *registered is 0, and sets it: the test
// and the append happen under the table's semaphore, so threads that race to
// register the same handler register it once. Returns false when the table
// is full (the flag is set all the same).
bool register_library_exit_handler_once(void (*handler)(void), volatile int32_t *registered);
// Runs the table (the library's termination routine), unless aborting.
void run_exit_handlers();
// Set by abort: the table is skipped.
void set_abort_flag();
