// The batch runner, shared by team start and end and by add-on loading.
#pragma once
#include <stdint.h>
#include "support/locks.h"

// Runs the routines of one batch (-1: every image) in init order when
// initialising, in the reverse order when terminating.
void run_batch_routines(int32_t batch, bool initialising);
// The team's recursive add-on lock.
RecursiveLock &image_add_on_lock();
// Makes it, at the start of the team and again in a forked child.
void make_add_on_lock();
