/* Interrupting threads: kills and suspensions of threads blocked in every
 * kind of wait, program signal handlers that land while their thread is
 * inside the kernel, waiting for a thread that was never resumed, and
 * time-outs too large for the clock. */
#include "harness.h"
#include <native.h>
#include <signal.h>
#include <string.h>

/* Threads spawned through this do not run until resumed; start() resumes them at once, while two
   tests deliberately leave them unstarted. */
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

/* 2^62 microseconds is about 146,000 years, far past anything the clock can add to the present
   time. */
#define FOREVER_MICROSECONDS (1LL << 62)

/* Each test creates this with a count of 0 and deletes it again, so waits on it block until killed
   or released. */
static sem_ident never_released;
static thread_ident sleeper;
static volatile int32_t progressed;

static int32_t acquire_forever(void *argument)
{
    (void)argument;
    status_code result = acquire_sem(never_released);
    /* Set only once the acquire has returned, so it shows whether a blocked thread moved on. */
    progressed = 1;
    return result;
}

static int32_t acquire_with_huge_timeout(void *argument)
{
    (void)argument;
    return acquire_sem_etc(never_released, 1, RELATIVE_TIMEOUT, FOREVER_MICROSECONDS);
}

static int32_t acquire_until_the_end_of_time(void *argument)
{
    (void)argument;
    return acquire_sem_etc(never_released, 1, ABSOLUTE_TIMEOUT, 0x7FFFFFFFFFFFFFFFLL);
}

static int32_t snooze_forever(void *argument)
{
    (void)argument;
    status_code result = snooze(FOREVER_MICROSECONDS);
    progressed = 1;
    return result;
}

static int32_t join_the_sleeper(void *argument)
{
    (void)argument;
    status_code value;
    /* Joins whatever thread `sleeper` holds when this runs; both tests that start a joiner set
       `sleeper` first. */
    return wait_for_thread(sleeper, &value);
}

static int32_t return_seven(void *argument)
{
    (void)argument;
    return 7;
}

static thread_ident start(int32_t (*entry)(void *), const char *name)
{
    thread_ident thread = _kspawn_thread_(entry, name, NORMAL_PRIORITY, NULL);
    CHECK(thread > 0);
    if (thread > 0)
        CHECK_EQ(resume_thread(thread), 0);
    return thread;
}

static int32_t state_of(thread_ident thread)
{
    thread_info info;
    /* -1 for a thread that is gone never equals THREAD_WAITING, so the poll below then runs to its
       limit. */
    if (_get_thread_info(thread, &info, sizeof info) != 0)
        return -1;
    return info.state;
}

/* Waits (up to two seconds) until the thread waits on a semaphore. */
static void await_semaphore_wait(thread_ident thread)
{
    /* 2000 tries of 1 ms is about two seconds; on time-out it returns silently and the checks that
       follow fail instead. */
    for (int tries = 0; tries < 2000 && state_of(thread) != THREAD_WAITING; tries++)
        snooze(1000);
}

/* Kills the thread and checks that it ends promptly with the kill as its
 * exit value. */
static void kill_and_collect(thread_ident thread)
{
    time_usecs before = system_time();
    CHECK_EQ(kill_thread(thread), 0);
    status_code value = 0;
    CHECK_EQ(wait_for_thread(thread, &value), 0);
    /* A killed thread's exit value is ERR_INTERRUPTED, whatever call it was blocked in, and it
       must end within one second. */
    CHECK_EQ(value, ERR_INTERRUPTED);
    CHECK(system_time() - before < 1000000);
}

static void suspended_thread_stays_stopped(void)
{
    harness_group("a suspended thread does not come back from its call");
    never_released = create_sem(0, "suspension");
    progressed = 0;
    thread_ident waiter = start(acquire_forever, "suspended waiter");
    await_semaphore_wait(waiter);
    CHECK_EQ(suspend_thread(waiter), 0);
    CHECK_EQ(state_of(waiter), THREAD_SUSPENDED);
    /* The release makes a count available while the waiter is suspended; 50 ms later it must still
       not have taken it and returned. */
    CHECK_EQ(release_sem(never_released), 0);
    snooze(50000);
    CHECK_EQ(progressed, 0);
    CHECK_EQ(state_of(waiter), THREAD_SUSPENDED);
    CHECK_EQ(resume_thread(waiter), 0);
    status_code value = -1;
    /* Once resumed, the waiter takes the released count, so its acquire returns 0 and it exits
       with that. */
    CHECK_EQ(wait_for_thread(waiter, &value), 0);
    CHECK_EQ(value, 0);
    CHECK_EQ(progressed, 1);
    delete_sem(never_released);
}

static void killed_in_every_wait(void)
{
    harness_group("killed in every kind of wait");
    never_released = create_sem(0, "never released");
    int32_t (*entries[])(void *) = {acquire_forever, acquire_with_huge_timeout, acquire_until_the_end_of_time,
                                    snooze_forever};
    for (unsigned i = 0; i < COUNT_OF(entries); i++) {
        thread_ident thread = start(entries[i], "blocked");
        /* 20 ms lets each thread reach its blocking call before the kill. */
        snooze(20000);
        kill_and_collect(thread);
    }

    sleeper = start(snooze_forever, "sleeper");
    thread_ident joiner = start(join_the_sleeper, "joiner");
    snooze(20000);
    /* Killing the joiner while it waits on the sleeper must leave the sleeper alive to be killed
       on its own. */
    kill_and_collect(joiner);
    kill_and_collect(sleeper);
    delete_sem(never_released);
}

static void never_resumed_thread_is_waited_for(void)
{
    harness_group("wait_for_thread starts a thread that was never resumed");
    thread_ident thread = _kspawn_thread_(return_seven, "never resumed", NORMAL_PRIORITY, NULL);
    status_code value = 0;
    /* The thread was never resumed; waiting for it must start it, and its exit value 7 comes back. */
    CHECK_EQ(wait_for_thread(thread, &value), 0);
    CHECK_EQ(value, 7);
}

static void huge_time_outs_wait_quietly(void)
{
    harness_group("time-outs beyond the clock mean for ever");
    never_released = create_sem(0, "quiet");
    progressed = 0;
    thread_ident waiter = start(acquire_with_huge_timeout, "quiet waiter");
    thread_ident napper = start(snooze_forever, "quiet napper");
    snooze(200000);
    CHECK_EQ(progressed, 0);
    thread_info info;
    CHECK_EQ(_get_thread_info(waiter, &info, sizeof info), 0);
    /* In 0.2 s each blocked thread used under 0.1 s of processor time, so the huge time-outs block
       rather than keep the thread busy. */
    CHECK(info.user_time + info.kernel_time < 100000);
    CHECK_EQ(_get_thread_info(napper, &info, sizeof info), 0);
    CHECK(info.user_time + info.kernel_time < 100000);
    kill_and_collect(waiter);
    kill_and_collect(napper);
    /* Deadlines already 1 ms past return at once: the acquire times out and the snooze returns 0. */
    CHECK_EQ(acquire_sem_etc(never_released, 1, ABSOLUTE_TIMEOUT, system_time() - 1000), ERR_TIMED_OUT);
    CHECK_EQ(snooze_until(system_time() - 1000, 0), 0);
    delete_sem(never_released);
}

/* A program's handler that takes the kernel's locks (those of the
 * semaphores and of the threads) which its thread holds whenever a signal
 * lands inside those calls. */
static volatile int32_t handled;
static volatile int32_t handler_saw_target;
static thread_ident busy_target;
static sem_ident busy_sem;

static void call_the_kernel_from_a_handler(int number)
{
    (void)number;
    int32_t count;
    get_sem_count(busy_sem, &count);
    /* Both the lookup by name and the thread's own id must give the busy thread, so the handler
       runs as that thread and its kernel calls still work. */
    if (find_thread("busy") == busy_target && find_thread(NULL) == busy_target)
        handler_saw_target++;
    handled++;
}

static volatile int32_t keep_calling;

static int32_t call_the_kernel_busily(void *argument)
{
    (void)argument;
    /* Loops over lock-taking calls so that many signals land while the thread is inside them. */
    while (keep_calling) {
        acquire_sem(busy_sem);
        find_thread("busy");
        release_sem(busy_sem);
    }
    return 0;
}

static void handlers_run_outside_the_kernel(void)
{
    harness_group("signal handlers that land inside the kernel");
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = call_the_kernel_from_a_handler;
    CHECK_EQ(sigaction(SIGUSR1, &action, NULL), 0);
    keep_calling = 1;
    busy_sem = create_sem(1, "busy");
    busy_target = start(call_the_kernel_busily, "busy");
    /* 300 signals about 0.3 ms apart. */
    for (int i = 0; i < 300; i++) {
        CHECK_EQ(send_signal(busy_target, SIGUSR1), 0);
        snooze(300);
    }
    /* 50 ms lets pending handlers run before the loop is told to stop. */
    snooze(50000);
    keep_calling = 0;
    status_code value = -1;
    CHECK_EQ(wait_for_thread(busy_target, &value), 0);
    CHECK_EQ(value, 0);
    CHECK(handled > 0);
    /* Every handler that ran saw the right thread. */
    CHECK_EQ(handler_saw_target, handled);
    delete_sem(busy_sem);
}

/* The seeded stress: threads blocked in each kind of wait are suspended,
 * resumed and killed in random orders; each ends with the kill, promptly. */
static uint32_t seed = 12345;

static uint32_t next_random(void)
{
    /* A fixed seed repeats the same sequence each run; the first call gives 54236, so round 0
       picks entry 54236 % 6 = 2. */
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

static void seeded_kills_and_suspensions(void)
{
    harness_group("seeded kills and suspensions");
    never_released = create_sem(0, "stress");
    sleeper = start(snooze_forever, "stress sleeper");
    int32_t (*entries[])(void *) = {acquire_forever, acquire_with_huge_timeout, acquire_until_the_end_of_time,
                                    snooze_forever, join_the_sleeper, NULL};
    for (int round = 0; round < 60; round++) {
        int kind = (int)(next_random() % COUNT_OF(entries));
        thread_ident thread = entries[kind] ? start(entries[kind], "stressed")
                                            : _kspawn_thread_(snooze_forever, "unstarted", NORMAL_PRIORITY, NULL);
        /* Zero to three suspend-and-resume steps, each with optional pauses under 3 ms. */
        int steps = (int)(next_random() % 4);
        for (int step = 0; step < steps; step++) {
            if (next_random() % 2)
                snooze(next_random() % 3000);
            suspend_thread(thread);
            if (next_random() % 2)
                snooze(next_random() % 3000);
            if (entries[kind])
                resume_thread(thread);
        }
        kill_and_collect(thread);
    }
    /* The sleeper goes last because join_the_sleeper rounds wait on it. */
    kill_and_collect(sleeper);
    delete_sem(never_released);
}

int main(void)
{
    suspended_thread_stays_stopped();
    killed_in_every_wait();
    never_resumed_thread_is_waited_for();
    huge_time_outs_wait_quietly();
    handlers_run_outside_the_kernel();
    seeded_kills_and_suspensions();
    return harness_finish();
}
