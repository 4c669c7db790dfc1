// The exit-handler table: 64 handlers, run last registered first when the
// team ends normally (unless abort set its flag).
#pragma once

constexpr int exit_handler_capacity = 64;

// Appends a handler for the library itself (no stdio set-up); returns false
// when the table is full.
bool register_library_exit_handler(void (*handler)(void));
// Runs the table (the library's termination routine), unless aborting.
void run_exit_handlers();
// Set by abort: the table is skipped.
void set_abort_flag();
