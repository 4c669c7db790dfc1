/* The kernel's threads: created suspended, resumed, suspended and resumed
 * again, killed (running, blocked, or never started), waited for with their
 * exit value, named, and described. */
#include "harness.h"
#include <native.h>
#include <string.h>

/* Drives thread life cycles from the main thread: helpers made by _kspawn_thread_ are checked for
   state, priority and name through _get_thread_info, then resumed, suspended, killed and reaped
   with wait_for_thread. The exit value it returns is either the entry's own return or
   ERR_INTERRUPTED after a kill. A reaped thread's ident stops being valid, which several groups
   check. Timing-dependent groups use snooze pauses of tens of milliseconds to let helpers run or
   settle. */
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

/* Bumped by count_forever; the suspend test samples it to tell whether that helper is running. */
static volatile int32_t counter;

static int32_t count_forever(void *argument)
{
    (void)argument;
    for (;;) {
        atomic_add(&counter, 1);
        snooze(1000);
    }
    return 0;
}

static int32_t sleep_long(void *argument)
{
    (void)argument;
    snooze(100000000);
    return 5;
}

static int32_t return_argument(void *argument)
{
    /* The pointer argument carries a small integer, so the exit value equals what was passed, such
       as 42 below. */
    return (int32_t)argument;
}

static void created_suspended_and_waited(void)
{
    harness_group("spawn, resume, wait");
    thread_ident thread = _kspawn_thread_(return_argument, "returner", 15, (void *)42);
    CHECK(thread > 0);
    thread_info info;
    CHECK_EQ(_get_thread_info(thread, &info, sizeof info), 0);
    CHECK_EQ(info.state, THREAD_SUSPENDED);
    CHECK_EQ(info.priority, 15);
    CHECK_TEXT(info.name, "returner");
    /* The creation name finds the thread; after the rename, lookup by the new name must give the
       same ident. */
    CHECK_EQ(find_thread("returner"), thread);
    CHECK_EQ(rename_thread(thread, "renamed"), 0);
    CHECK_EQ(find_thread("renamed"), thread);
    CHECK_EQ(resume_thread(thread), 0);
    status_code value = 0;
    CHECK_EQ(wait_for_thread(thread, &value), 0);
    CHECK_EQ(value, 42);
    /* Once waited for, the thread is gone: waiting for it or resuming it again gives
       ERR_BAD_THREAD_ID. */
    CHECK_EQ(wait_for_thread(thread, &value), ERR_BAD_THREAD_ID);
    CHECK_EQ(resume_thread(thread), ERR_BAD_THREAD_ID);
}

static void suspended_and_resumed(void)
{
    harness_group("suspend and resume");
    thread_ident thread = _kspawn_thread_(count_forever, "counter", 10, 0);
    CHECK_EQ(resume_thread(thread), 0);
    snooze(50000);
    CHECK_EQ(suspend_thread(thread), 0);
    /* The pause after suspending lets any increment already under way land before the sample, so
       the next 50 ms must show no change at all. */
    snooze(20000);
    int32_t before = counter;
    snooze(50000);
    CHECK_EQ(counter, before);
    CHECK_EQ(resume_thread(thread), 0);
    snooze(50000);
    CHECK(counter != before);

    harness_group("kill");
    CHECK_EQ(kill_thread(thread), 0);
    status_code value = 0;
    CHECK_EQ(wait_for_thread(thread, &value), 0);
    /* A killed thread's exit value is ERR_INTERRUPTED, not anything its entry could return. */
    CHECK_EQ(value, ERR_INTERRUPTED);
}

static void killed_while_blocked_or_unstarted(void)
{
    harness_group("kill blocked and unstarted");
    thread_ident sleeper = _kspawn_thread_(sleep_long, "sleeper", 10, 0);
    resume_thread(sleeper);
    /* 10 ms lets the sleeper enter its 100-second snooze, so the kill hits a blocked thread rather
       than a running one. */
    snooze(10000);
    CHECK_EQ(kill_thread(sleeper), 0);
    status_code value = 0;
    CHECK_EQ(wait_for_thread(sleeper, &value), 0);
    CHECK_EQ(value, ERR_INTERRUPTED);

    thread_ident never = _kspawn_thread_(sleep_long, "never", 10, 0);
    /* Never resumed, the thread can still be killed and reaped; a second kill then finds no
       thread. */
    CHECK_EQ(kill_thread(never), 0);
    CHECK_EQ(wait_for_thread(never, &value), 0);
    CHECK_EQ(value, ERR_INTERRUPTED);
    CHECK_EQ(kill_thread(never), ERR_BAD_THREAD_ID);
}

static void stacks_at_one_depth(void)
{
    harness_group("stacks");
    thread_ident first = _kspawn_thread_(return_argument, "a", 10, 0);
    thread_ident second = _kspawn_thread_(return_argument, "b", 10, 0);
    uint32_t a[4], b[4];
    CHECK_EQ(_kget_thread_stacks_(first, a), 0);
    CHECK_EQ(_kget_thread_stacks_(second, b), 0);
    /* Words 2 and 3 bound each stack: two threads made the same way must get stacks of equal size,
       lying between 0x80000000 and 0xFC000000. */
    CHECK(a[3] - a[2] == b[3] - b[2]);
    CHECK(a[2] >= 0x80000000u && a[3] <= 0xFC000000u);
    resume_thread(first);
    resume_thread(second);
    /* Both are resumed and reaped so they do not outlive the group. */
    wait_for_thread(first, NULL);
    wait_for_thread(second, NULL);
}

static void times_are_reported(void)
{
    harness_group("user and kernel times");
    time_usecs start = system_time();
    volatile uint32_t sink = 0;
    /* About 200 ms of busy looping; the volatile sink keeps the compiler from removing the loop. */
    while (system_time() - start < 200000)
        sink += 1;
    thread_info info;
    CHECK_EQ(_get_thread_info(find_thread(NULL), &info, sizeof info), 0);
    /* At least 50 ms must be charged to the thread, and no more than the elapsed time plus 2 s of
       slack for what ran earlier. */
    CHECK(info.user_time + info.kernel_time >= 50000);
    CHECK(info.user_time + info.kernel_time <= system_time() - start + 2000000);
}

int main(void)
{
    created_suspended_and_waited();
    suspended_and_resumed();
    killed_while_blocked_or_unstarted();
    stacks_at_one_depth();
    times_are_reported();
    return harness_finish();
}
