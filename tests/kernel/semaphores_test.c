/* The kernel's semaphores: counts, time-outs, waiters in arrival order,
 * deletion waking waiters with an error, interruption by a signal, and the
 * information records. */
#include "harness.h"
#include <native.h>
#include <signal.h>
#include <string.h>

/* Exercises semaphores from the main thread and from helper threads started by _kspawn_thread_ at
   priority 10. Each helper blocks in acquire_sem on the file-wide shared semaphore and hands that
   call's result back as its exit value, which result_of collects through wait_for_thread. A
   negative count from get_sem_count gives the number of queued waiters, so await_waiters polls it
   to make sure a helper is queued before the main thread releases, deletes or signals. main runs
   the groups in a fixed order, and each group deletes the semaphores it creates. */
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

/* Set by waiters and interruption before they start helpers; acquire_and_report reads it only once
   the helper runs. */
static sem_ident shared;

static int32_t acquire_and_report(void *argument)
{
    (void)argument;
    /* The status of this acquire becomes the helper's exit value, so result_of can report it. */
    return acquire_sem(shared);
}

static thread_ident start(int32_t (*entry)(void *))
{
    /* Threads from _kspawn_thread_ start suspended, so without the resume the helper would never
       reach its acquire. */
    thread_ident thread = _kspawn_thread_(entry, "waiter", 10, NULL);
    resume_thread(thread);
    return thread;
}

static status_code result_of(thread_ident thread)
{
    status_code value = 0;
    wait_for_thread(thread, &value);
    return value;
}

static void counts_and_information(void)
{
    harness_group("counts");
    sem_ident sem = create_sem(3, "counted");
    CHECK(sem > 0);
    CHECK_EQ(create_sem(-1, "negative"), ERR_BAD_VALUE);
    CHECK_EQ(acquire_sem_etc(sem, 2, 0, 0), 0);
    int32_t count = -99;
    CHECK_EQ(get_sem_count(sem, &count), 0);
    CHECK_EQ(count, 1);
    /* Taking 2 of 3 left only 1, so a request for 2 with a zero relative time-out returns
       ERR_WOULD_BLOCK at once instead of waiting. */
    CHECK_EQ(acquire_sem_etc(sem, 2, RELATIVE_TIMEOUT, 0), ERR_WOULD_BLOCK);
    CHECK_EQ(acquire_sem_etc(sem, 0, 0, 0), ERR_BAD_VALUE);
    /* Releasing 4 onto the remaining 1 gives 5. */
    CHECK_EQ(release_sem_etc(sem, 4, 0), 0);
    CHECK_EQ(get_sem_count(sem, &count), 0);
    CHECK_EQ(count, 5);
    sem_info info;
    CHECK_EQ(_get_sem_info(sem, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "counted");
    CHECK_EQ(info.count, 5);
    /* The last acquirer was the main thread itself, at the acquire of 2 above. */
    CHECK_EQ(info.latest_holder, find_thread(NULL));
    CHECK_EQ(delete_sem(sem), 0);
    CHECK_EQ(release_sem(sem), ERR_BAD_SEM_ID);
    CHECK_EQ(get_sem_count(sem, &count), ERR_BAD_SEM_ID);
}

static void time_outs(void)
{
    harness_group("time-outs");
    sem_ident sem = create_sem(0, "empty");
    time_usecs before = system_time();
    CHECK_EQ(acquire_sem_etc(sem, 1, RELATIVE_TIMEOUT, 50000), ERR_TIMED_OUT);
    time_usecs waited = system_time() - before;
    /* Allows 5 ms of slack below the 50 ms time-out. */
    CHECK(waited >= 45000);
    CHECK_EQ(acquire_sem_etc(sem, 1, ABSOLUTE_TIMEOUT, system_time() + 30000), ERR_TIMED_OUT);
    /* Measured from the same start: at least 45 ms from the first wait plus the full 30 ms of the
       absolute one. */
    CHECK(system_time() - before >= 75000);
    delete_sem(sem);
}

/* Waits until `waiting` threads wait on the shared semaphore. */
static void await_waiters(int32_t waiting)
{
    int32_t count = 0;
    /* Gives up without failing after 2000 polls of 1 ms, about two seconds; the callers' later
       checks catch a helper that never queued. */
    for (int tries = 0; tries < 2000; tries++) {
        get_sem_count(shared, &count);
        if (count == -waiting)
            return;
        snooze(1000);
    }
}

static void waiters(void)
{
    harness_group("waiters in arrival order");
    shared = create_sem(0, "waited on");
    thread_ident first = start(acquire_and_report);
    await_waiters(1);
    thread_ident second = start(acquire_and_report);
    await_waiters(2);
    int32_t count = 0;
    get_sem_count(shared, &count);
    CHECK_EQ(count, -2);
    CHECK_EQ(release_sem(shared), 0);
    /* One release wakes only the earlier waiter, so the first acquire succeeds while the second
       helper stays queued. */
    CHECK_EQ(result_of(first), 0);

    harness_group("deletion wakes waiters");
    CHECK_EQ(delete_sem(shared), 0);
    /* The still-queued second helper is woken by the deletion, and its acquire fails with
       ERR_BAD_SEM_ID. */
    CHECK_EQ(result_of(second), ERR_BAD_SEM_ID);
}

static volatile int32_t handled;

static void on_user_signal(int number)
{
    handled = number;
}

static void interruption(void)
{
    harness_group("interrupted by a signal");
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_user_signal;
    CHECK_EQ(sigaction(SIGUSR1, &action, NULL), 0);
    shared = create_sem(0, "interrupted");
    thread_ident waiter = start(acquire_and_report);
    await_waiters(1);
    CHECK_EQ(send_signal(waiter, SIGUSR1), 0);
    /* The signal ends the blocked acquire with ERR_INTERRUPTED, and the handler still runs for
       SIGUSR1. */
    CHECK_EQ(result_of(waiter), ERR_INTERRUPTED);
    CHECK_EQ(handled, SIGUSR1);
    int32_t count = -99;
    get_sem_count(shared, &count);
    CHECK_EQ(count, 0); /* the interrupted waiter left the queue */
    delete_sem(shared);
}

int main(void)
{
    counts_and_information();
    time_outs();
    waiters();
    interruption();
    return harness_finish();
}
