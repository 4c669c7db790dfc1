// alarm: one timer thread per armed alarm. The thread waits on a semaphore
// with the alarm's timeout; when the wait times out it sends the alarm
// signal to the team, when the semaphore is deleted (a later alarm call
// disarmed it) it sends nothing. Each thread is given its own semaphore
// when it is made: one that starts late must not wait on the semaphore of
// the alarm that replaced it, or both would fire.
#include "posix/signals/alarm_state.h"
#include <native.h>
#include <signal.h>
#include <status.h>
#include <unistd.h>

namespace {

constexpr int64_t microseconds_per_second = 1000000;
constexpr int alarm_signal = SIGALRM;

// Alarm threads alive plus alarm calls in progress.
volatile int32_t pending_alarms;
// Plain words shared with the alarm threads, which read the deadline and
// the team when they start.
volatile sem_ident alarm_semaphore = -1;
volatile time_usecs armed_at;
volatile time_usecs alarm_timeout;
volatile team_ident team_to_signal;

// The thread's own semaphore comes with it as its argument. A thread that
// starts after a later alarm call replaced its alarm finds that semaphore
// deleted and sends nothing, whatever deadline it reads; the deadline it
// reads matters only while its semaphore lives, that is, for the alarm in
// force.
int32_t alarm_thread(void *argument) {
    sem_ident semaphore = (sem_ident)(intptr_t)argument;
    time_usecs deadline = armed_at + alarm_timeout;
    status_code result;
    do {
        result = acquire_sem_etc(semaphore, 1, ABSOLUTE_TIMEOUT, deadline);
    } while (result == ERR_INTERRUPTED);
    if (result == ERR_TIMED_OUT) kill(team_to_signal, alarm_signal);
    atomic_add(&pending_alarms, -1);
    return 0;
}

void forget_semaphore() {
    delete_sem(alarm_semaphore);
    alarm_semaphore = -1;
}

// Whole seconds left of the alarm being disarmed; a remainder below one
// second counts as 1. One that has already run out (its thread is about to
// signal or has signalled) has nothing left.
unsigned int seconds_left() {
    time_usecs left = alarm_timeout - (system_time() - armed_at);
    if (left <= 0) return 0;
    time_usecs seconds = left / microseconds_per_second;
    return seconds == 0 ? 1 : (unsigned int)seconds;
}

void start_alarm_thread(unsigned int seconds) {
    alarm_timeout = (time_usecs)seconds * microseconds_per_second;
    armed_at = system_time();
    alarm_semaphore = create_sem(0, "alarm");
    // The thread inherits the mask: it runs with every signal blocked.
    sigset_t every = ~(sigset_t)0, previous = 0;
    sigprocmask(SIG_BLOCK, &every, &previous);
    team_to_signal = getpid();
    thread_ident thread = spawn_thread(alarm_thread, "alarm_thread", NORMAL_PRIORITY,
                                       (void *)(intptr_t)alarm_semaphore);
    // A thread that cannot be made leaves no alarm pending.
    if (thread < 0 || resume_thread(thread) < 0) atomic_add(&pending_alarms, -1);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

namespace alarms {
void forget_after_fork() {
    pending_alarms = 0;
    alarm_semaphore = -1;
}
}  // namespace alarms

extern "C" unsigned int alarm(unsigned int seconds) {
    unsigned int result = 0;
    // A thread is waiting when one is pending and its semaphore is still
    // recorded (a thread disarmed a moment ago may not have ended yet; its
    // alarm is gone and has no time left): deleting the semaphore wakes it
    // without a timeout, so it sends nothing.
    if (atomic_add(&pending_alarms, 1) > 0 && alarm_semaphore >= 0) {
        forget_semaphore();
        result = seconds_left();
    } else if (alarm_semaphore >= 0) {
        forget_semaphore();
    }
    if (seconds == 0) {
        atomic_add(&pending_alarms, -1);
        return result;
    }
    start_alarm_thread(seconds);
    return result;
}
