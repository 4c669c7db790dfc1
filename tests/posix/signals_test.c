/* Signal sets, names, signal and kill, pause, a handler that jumps out,
 * signals that reach a thread blocked on a semaphore, and alarm's arming,
 * re-arming and cancellation. */
#include "harness.h"
#include <errno.h>
#include <native.h>
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static volatile int32_t received[33];

static void count_signal(int number) { received[number]++; }

static void signal_sets(void)
{
    harness_group("signal sets: signal n is bit n - 1");
    sigset_t set;
    CHECK_EQ(sigemptyset(&set), 0);
    CHECK_EQ(set, 0);
    CHECK_EQ(sigfillset(&set), 0);
    CHECK_EQ(set, 0xFFFFFFFFu);
    /* sigismember returns the member's own bit, not 1: signal 5 gives 1 << 4 = 16, and signal 32
       gives the top bit, read back as a negative int. */
    CHECK_EQ(sigismember(&set, 5), 16);
    CHECK_EQ(sigismember(&set, 32), (int)0x80000000u);
    sigemptyset(&set);
    CHECK_EQ(sigaddset(&set, 1), 0);
    CHECK_EQ(sigaddset(&set, SIGALRM), 0);
    /* Bit 0 is signal 1, and 0x2000 is bit 13, so SIGALRM is signal 14 here, matching the "Alarm"
       name below. */
    CHECK_EQ(set, 0x2001);
    CHECK_EQ(sigismember(&set, 2), 0);
    CHECK_EQ(sigdelset(&set, 1), 0);
    CHECK_EQ(set, 0x2000);
}

static void signal_names(void)
{
    harness_group("sys_siglist and strsignal");
    static const struct { int number; const char *name; } cases[] = {
        {0, "Signal 0"}, {1, "Hangup"}, {9, "Killed (by death)"}, {13, "Stopped (tty output)"},
        {14, "Alarm"}, {16, "Stopped (tty input)"}, {17, "Stopped (tty output)"}, {21, "Kill Thread"},
        {22, "Unknown Signal 22"}, {31, "Unknown Signal 31"}, {32, "Bogus signal number"},
        {-1, "Bogus signal number"}, {1000, "Bogus signal number"},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) CHECK_TEXT(strsignal(cases[i].number), cases[i].name);
    /* Signals 13 and 17 share one table entry, so their names are the same pointer. */
    CHECK(sys_siglist[13] == sys_siglist[17]);
    /* The table ends at 32 with NULL, which strsignal reports as "Bogus signal number". */
    CHECK(sys_siglist[32] == NULL);
    /* For a named signal, strsignal hands back the table's own string rather than a copy. */
    CHECK(strsignal(5) == sys_siglist[5]);
}

static void signal_and_kill(void)
{
    harness_group("signal returns the previous handler; kill reaches it");
    /* This is the first handler installed for SIGUSR1 in the run, so the previous one is SIG_DFL;
       the second call returns the handler set here. */
    CHECK(signal(SIGUSR1, count_signal) == SIG_DFL);
    CHECK(signal(SIGUSR1, count_signal) == count_signal);
    int before = received[SIGUSR1];
    CHECK_EQ(kill(getpid(), SIGUSR1), 0);
    /* The handler has already run when kill returns, because the counter is read straight after
       the call. */
    CHECK_EQ(received[SIGUSR1], before + 1);

    harness_group("refusals are Invalid argument");
    /* SIGKILL cannot be caught; 0, 33 and -1 lie outside the numbers 1 to 32. */
    static const int refused[] = {SIGKILL, 0, 33, -1};
    for (size_t i = 0; i < COUNT_OF(refused); i++) {
        errno = 0;
        CHECK(signal(refused[i], count_signal) == SIG_ERR);
        CHECK_EQ(errno, ERR_BAD_VALUE);
    }
    errno = 0;
    CHECK_EQ(kill(-5, SIGUSR1), -1);
    CHECK_EQ(errno, ERR_BAD_VALUE);
    errno = 0;
    CHECK_EQ(kill(getpid(), 40), -1);
    CHECK_EQ(errno, ERR_BAD_VALUE);
}

/* Set at the start of main, before any sender thread reads it. */
static thread_ident main_thread;

static int32_t send_after_a_while(void *data)
{
    /* A 20 ms delay, so the main thread is usually already waiting when the signal is sent. */
    snooze(20000);
    /* The signal number travels in the thread's data pointer. */
    send_signal(main_thread, (uint32_t)(intptr_t)data);
    return 0;
}

static void pause_returns_after_a_handler(void)
{
    harness_group("pause returns -1 once a handler has run");
    signal(SIGUSR2, count_signal);
    /* Blocked first, so the signal waits for pause whenever it is sent. */
    sigset_t usr2 = 0, previous;
    sigaddset(&usr2, SIGUSR2);
    sigprocmask(SIG_BLOCK, &usr2, &previous);
    int before = received[SIGUSR2];
    thread_ident sender = spawn_thread(send_after_a_while, "sender", NORMAL_PRIORITY, (void *)SIGUSR2);
    resume_thread(sender);
    CHECK_EQ(pause(), -1);
    CHECK_EQ(received[SIGUSR2], before + 1);
    status_code ignored;
    /* The sender must finish before the old mask comes back. */
    wait_for_thread(sender, &ignored);
    sigprocmask(SIG_SETMASK, &previous, NULL);
}

static sigjmp_buf escape;
static volatile int escaped_from;

static void jump_out(int number)
{
    /* Stored before the jump, because siglongjmp leaves the handler and never returns to it. */
    escaped_from = number;
    siglongjmp(escape, number);
}

/* Kept out of line so ten real frames lie between sigsetjmp and the raise. */
static int __attribute__((noinline)) deep(int depth)
{
    if (depth == 0) {
        raise(SIGHUP);
        return -1;
    }
    return deep(depth - 1) + 1;
}

static void handler_jumps_out(void)
{
    harness_group("a handler that longjmps out of nested frames and of a blocking call");
    signal(SIGHUP, jump_out);
    sigset_t mask;
    sigprocmask(SIG_SETMASK, NULL, &mask);
    /* Returns 0 when first called and SIGHUP when jump_out lands here. */
    int result = sigsetjmp(escape, 1);
    if (result == 0) {
        deep(10);
        CHECK(0); /* not reached */
    }
    CHECK_EQ(result, SIGHUP);
    CHECK_EQ(escaped_from, SIGHUP);
    /* The mask is not restored by the jump: the handler's block stays. */
    sigset_t after;
    /* Puts back the saved mask and returns the one the jump left in after. */
    sigprocmask(SIG_SETMASK, &mask, &after);
    CHECK(sigismember(&after, SIGHUP) != 0);

    /* Out of a semaphore wait: the handler runs as the wait ends. */
    sem_ident never = create_sem(0, "never released");
    escaped_from = 0;
    /* A fresh jump point, so the second jump lands in this branch. */
    result = sigsetjmp(escape, 1);
    if (result == 0) {
        thread_ident sender = spawn_thread(send_after_a_while, "sender", NORMAL_PRIORITY, (void *)SIGHUP);
        resume_thread(sender);
        acquire_sem(never);
        CHECK(0); /* not reached */
    }
    CHECK_EQ(result, SIGHUP);
    /* Clears the SIGHUP block that the jump left behind. */
    sigprocmask(SIG_SETMASK, &mask, NULL);
    /* The kernel is usable afterwards: the semaphore still works. */
    CHECK_EQ(release_sem(never), 0);
    /* The single release is taken at once, leaving the count at 0 before deletion. */
    CHECK_EQ(acquire_sem(never), 0);
    delete_sem(never);
}

/* 1 marks "still waiting"; the check after the 30 ms pause expects it unchanged. */
static volatile status_code blocked_result = 1;
static volatile int32_t handler_thread;

static void note_handler_thread(int number)
{
    (void)number;
    /* Records the thread that runs the handler, later compared with the blocked thread. */
    handler_thread = find_thread(NULL);
}

static int32_t block_on(void *data)
{
    /* CAN_INTERRUPT lets a signal end the wait; the test expects ERR_INTERRUPTED from it. */
    blocked_result = acquire_sem_etc((sem_ident)(intptr_t)data, 1, CAN_INTERRUPT, 0);
    return 0;
}

static void thread_blocked_in_a_semaphore(void)
{
    harness_group("a signal to a thread blocked on a semaphore interrupts the wait there");
    signal(SIGWINCH, note_handler_thread);
    sem_ident sem = create_sem(0, "blocked");
    thread_ident thread = spawn_thread(block_on, "blocked", NORMAL_PRIORITY, (void *)(intptr_t)sem);
    resume_thread(thread);
    /* 30 ms gives the new thread time to reach the semaphore wait. */
    snooze(30000);
    CHECK_EQ(blocked_result, 1);
    CHECK_EQ(send_signal(thread, SIGWINCH), 0);
    status_code exit_value = -1;
    CHECK_EQ(wait_for_thread(thread, &exit_value), 0);
    CHECK_EQ(blocked_result, ERR_INTERRUPTED);
    CHECK_EQ(handler_thread, thread);
    int32_t count = -1;
    get_sem_count(sem, &count);
    CHECK_EQ(count, 0); /* the interrupted waiter left the queue */
    delete_sem(sem);
}

static char signal_stack[64 * 1024];
static volatile uintptr_t handler_local_address;

static void note_stack(int number)
{
    /* Volatile so the local has a real address inside the handler's own frame. */
    volatile int local = number;
    handler_local_address = (uintptr_t)&local;
}

static int on_signal_stack(void)
{
    /* Half-open range: the first byte counts, the byte just past the end does not. */
    return handler_local_address >= (uintptr_t)signal_stack &&
           handler_local_address < (uintptr_t)signal_stack + sizeof signal_stack;
}

static int32_t send_to_main(void *data)
{
    (void)data;
    send_signal(main_thread, SIGUSR1);
    return 0;
}

static void handlers_on_the_signal_stack(void)
{
    harness_group("handlers marked for it run on the stack given to set_signal_stack");
    CHECK_EQ(set_signal_stack(signal_stack, sizeof signal_stack), 0);
    struct sigaction action = {0};
    action.sa_handler = note_stack;
    action.sa_flags = SA_ONSTACK;
    CHECK_EQ(sigaction(SIGUSR1, &action, NULL), 0);
    /* Raised from inside the kernel: run on the way out of the gate. */
    handler_local_address = 0;
    raise(SIGUSR1);
    CHECK(on_signal_stack());
    /* From another thread while this one runs its own code. */
    handler_local_address = 0;
    thread_ident sender = spawn_thread(send_to_main, "sender", NORMAL_PRIORITY, NULL);
    resume_thread(sender);
    /* Delivery from the other thread is asynchronous, so the loop spins until the handler stores
       an address or 5 s pass. */
    time_usecs end = system_time() + 5000000;
    while (!handler_local_address && system_time() < end)
        ;
    CHECK(on_signal_stack());
    status_code ignored;
    wait_for_thread(sender, &ignored);
    /* Without the flag, the thread's own stack. */
    action.sa_flags = 0;
    sigaction(SIGUSR1, &action, NULL);
    raise(SIGUSR1);
    /* A nonzero address shows the handler ran, so the off-stack result is not left over from an
       earlier call. */
    CHECK(handler_local_address != 0 && !on_signal_stack());
}

/* Waits up to `limit` microseconds for an alarm signal beyond `count`. */
static int alarm_arrives_within(int count, time_usecs limit)
{
    /* Polls every 10 ms until the deadline, then checks once more, so a signal that arrives during
       the last sleep still counts. */
    time_usecs end = system_time() + limit;
    while (system_time() < end) {
        if (received[SIGALRM] > count) return 1;
        snooze(10000);
    }
    return received[SIGALRM] > count;
}

static void alarms(void)
{
    harness_group("alarm: nothing armed, cancellation, re-arming");
    signal(SIGALRM, count_signal);
    CHECK_EQ(alarm(0), 0);

    int count = received[SIGALRM];
    CHECK_EQ(alarm(5), 0);
    snooze(200000);
    /* Armed for 5 s, about 4.8 s remain after 0.2 s, and that is reported as 4 whole seconds. */
    CHECK_EQ(alarm(0), 4);
    CHECK_EQ(alarm(0), 0);

    CHECK_EQ(alarm(1), 0);
    CHECK_EQ(alarm(0), 1); /* less than a second left counts as 1 */
    /* A cancelled alarm must not fire, even well past its one second. */
    CHECK(!alarm_arrives_within(count, 1500000));

    /* Re-armed from 1 to 2 seconds: nothing after 1.3 s, the signal by 3 s. */
    time_usecs armed = system_time();
    CHECK_EQ(alarm(1), 0);
    /* Re-arming reports the 1 s left and replaces the old alarm rather than adding to it. */
    CHECK_EQ(alarm(2), 1);
    CHECK(!alarm_arrives_within(count, 1300000));
    CHECK(alarm_arrives_within(count, 3000000));
    /* At least 1.9 s since arming shows the signal came from the 2 s alarm. */
    CHECK(system_time() - armed >= 1900000);
    /* Exactly one signal: the replaced alarm did not also fire. */
    CHECK_EQ(received[SIGALRM], count + 1);
    /* Fired: nothing is left to report. */
    CHECK_EQ(alarm(0), 0);

    harness_group("the alarm thread runs with every signal blocked and goes away");
    CHECK_EQ(alarm(100), 0);
    /* Arming starts a thread found by the name "alarm_thread". */
    thread_ident alarm_thread = find_thread("alarm_thread");
    CHECK(alarm_thread > 0);
    /* 100 s armed and a moment passed, so 99 whole seconds are left. */
    CHECK_EQ(alarm(0), 100 - 1);
    /* Disarmed, the thread ends (it may be gone before the wait starts). */
    status_code exit_value;
    status_code waited = wait_for_thread(alarm_thread, &exit_value);
    CHECK(waited == 0 || waited == ERR_BAD_THREAD_ID);
    CHECK_EQ(alarm(0), 0);
}

int main(void)
{
    /* Recorded before any sender thread is spawned, since they signal this id. */
    main_thread = find_thread(NULL);
    signal_sets();
    signal_names();
    signal_and_kill();
    pause_returns_after_a_handler();
    handler_jumps_out();
    thread_blocked_in_a_semaphore();
    handlers_on_the_signal_stack();
    alarms();
    return harness_finish();
}
