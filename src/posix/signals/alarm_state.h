// The team's alarm, shared with fork: a forked child starts with none.
#pragma once

namespace alarms {
// Forgets the parent's alarm thread and semaphore (they are not the
// child's): the pending count becomes 0 and no semaphore is recorded.
void forget_after_fork();
}  // namespace alarms
