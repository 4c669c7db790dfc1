// Teams are host processes: fork, image replacement, waiting for children,
// new teams from executables, and the other teams' main threads.
#pragma once
#include <stdint.h>

namespace kernel {

// A team made by load_image that waits to be started: starts it and says
// whether `id` named one.
bool start_loaded_team(int32_t id);
// wait_for_thread on the main thread of a child team: starts it if it
// waits, then waits for its end; the exit value is its exit status, or the
// negated system signal number that ended it.
int32_t wait_for_child_team(int32_t id, int32_t *exit_value);

// The team a host thread of any team belongs to (teams/team_info.cpp); 0
// when there is no such thread.
int32_t team_of_thread(int32_t id);

// From threads/signals.cpp: numbers of the two sides.
int system_signal_number(int host);
int host_signal_number(int system);
// From threads/semaphores.cpp: a forked child has no waiters.
void forget_semaphore_waiters_after_fork();
// The lock of the semaphore table (held across a fork).
class Mutex;
Mutex &semaphore_table_mutex();

}  // namespace kernel
