// The five library semaphores that guard the library's team-wide tables,
// made together on first use: 0 guards the exit-handler table, 2 the stream
// table; 1, 3 and 4 are made but unused.
#pragma once

enum LibrarySemaphore { exit_handler_semaphore = 0, stream_table_semaphore = 2 };
constexpr int library_semaphore_count = 5;

void take_library_semaphore(int index);
void give_library_semaphore(int index);
void delete_library_semaphores();
// A forked child: forget the parent's; the child makes five of its own on
// its first use.
void recreate_library_semaphores();
