/* Data passing between threads, and the information records of every kind
 * this kernel fills: semaphores, threads (with the semaphore a thread waits
 * on and its state), ports' system counts and the system record. */
#include "harness.h"
#include <native.h>
#include <string.h>

/* Spawns and resumes a thread, recording a failed spawn or resume as a failure, and returns the
   spawn result even when it is an error. */
static thread_ident start(int32_t (*entry)(void *), const char *name, void *argument)
{
    thread_ident thread = spawn_thread(entry, name, NORMAL_PRIORITY, argument);
    CHECK(thread > 0);
    if (thread > 0) CHECK_EQ(resume_thread(thread), 0);
    return thread;
}

/* -1 stands for a thread whose record cannot be read. */
static int32_t state_of(thread_ident thread)
{
    thread_info info;
    return _get_thread_info(thread, &info, sizeof info) == 0 ? info.state : -1;
}

/* Polls up to 2000 times with snooze(1000) between tries and returns silently on timeout; callers
   check the state themselves, so a timeout shows up as a failure. */
static void await_state(thread_ident thread, int32_t state)
{
    for (int tries = 0; tries < 2000 && state_of(thread) != state; tries++) snooze(1000);
}

/* Set by passing_data before any send_to_main thread starts, and read by those threads as the
   target of their send. */
static volatile thread_ident main_thread;
/* Filled by receive_three, one slot per message; the main thread reads them only after
   wait_for_thread, so no lock is needed. */
static char received[3][16];
static int32_t codes[3];
static thread_ident senders[3];

static int32_t receive_three(void *argument)
{
    (void)argument;
    for (int i = 0; i < 3; i++) {
        /* Each call blocks until a message arrives, returns its code and stores the sending thread
           in senders[i]. */
        codes[i] = receive_data(&senders[i], received[i], sizeof received[i]);
    }
    return 0;
}

static int32_t send_to_main(void *argument)
{
    /* Sends with code 77 and includes the terminating zero, so the receiver can compare the text
       directly. */
    return send_data(main_thread, 77, argument, strlen((const char *)argument) + 1);
}

static void passing_data(void)
{
    harness_group("data passing: one message held per thread, senders wait their turn");
    main_thread = find_thread(NULL);
    /* A thread can send to itself, and the message stays held until that thread receives it. */
    CHECK_EQ(has_data(main_thread), 0);
    CHECK_EQ(send_data(main_thread, 5, "to myself", 10), 0);
    CHECK_EQ(has_data(main_thread), 1);
    /* A second sender waits until the first message is taken. */
    thread_ident second = start(send_to_main, "second sender", "second");
    /* The main thread still holds its own message, so this second send blocks and the sender shows
       as waiting. */
    await_state(second, THREAD_WAITING);
    CHECK_EQ(state_of(second), THREAD_WAITING);
    /* Four canary bytes on each side of a four-byte window show that receive_data cuts the
       ten-byte message to the buffer size without writing past it. */
    char buffer[4 + 8];
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    thread_ident sender = 0;
    /* Returns the code 5, while only the first 4 of the 10 bytes are copied. */
    CHECK_EQ(receive_data(&sender, buffer + 4, 4), 5);
    CHECK_EQ(sender, main_thread);
    CHECK(memcmp(buffer + 4, "to m", 4) == 0);
    CHECK(harness_untouched(buffer, 4) && harness_untouched(buffer + 8, 4));
    status_code result = -1;
    /* Taking the first message let the blocked send finish, so the second sender returns
       send_data's result 0. */
    CHECK_EQ(wait_for_thread(second, &result), 0);
    CHECK_EQ(result, 0);
    char text[16] = "";
    CHECK_EQ(receive_data(&sender, text, sizeof text), 77);
    CHECK_EQ(sender, second);
    CHECK_TEXT(text, "second");
    CHECK_EQ(has_data(main_thread), 0);

    /* A receiver that waits is reported receiving, and gets messages in turn. */
    thread_ident receiver = start(receive_three, "receiver", NULL);
    /* Waiting until receive_three blocks in its first receive lets the test see the receiving
       state before any message is sent. */
    await_state(receiver, THREAD_RECEIVING);
    CHECK_EQ(state_of(receiver), THREAD_RECEIVING);
    const char *texts[3] = {"one", "two", "three"};
    /* Each send waits while the receiver still holds an unread message, so the three messages
       arrive in order. */
    for (int i = 0; i < 3; i++) CHECK_EQ(send_data(receiver, i, texts[i], strlen(texts[i]) + 1), 0);
    CHECK_EQ(wait_for_thread(receiver, &result), 0);
    for (int i = 0; i < 3; i++) {
        CHECK_EQ(codes[i], i);
        CHECK_TEXT(received[i], texts[i]);
        CHECK_EQ(senders[i], main_thread);
    }

    /* Killed while receiving. */
    receiver = start(receive_three, "killed receiver", NULL);
    await_state(receiver, THREAD_RECEIVING);
    /* receive_three returns 0 when it finishes normally, so an exit status of ERR_INTERRUPTED
       shows it was ended inside receive_data. */
    CHECK_EQ(kill_thread(receiver), 0);
    CHECK_EQ(wait_for_thread(receiver, &result), 0);
    CHECK_EQ(result, ERR_INTERRUPTED);

    /* Every call runs while the array is built, before the loop checks them; receiver has ended by
       then, so its ident no longer names a thread. */
    struct { const char *what; int32_t result, expected; } cases[] = {
        {"send to no thread", send_data(0x7FFFFFF0, 1, "a", 1), ERR_BAD_THREAD_ID},
        {"send to an ended thread", send_data(receiver, 1, "a", 1), ERR_BAD_THREAD_ID},
        {"has_data of no thread", has_data(-3), ERR_BAD_THREAD_ID},
        {"too large", send_data(main_thread, 1, "a", PORT_MAX_MESSAGE_SIZE + 1), ERR_BAD_VALUE},
        {"null bytes with a size", send_data(main_thread, 1, NULL, 3), ERR_BAD_VALUE},
        {"bad bytes", send_data(main_thread, 1, (const void *)16, 3), ERR_BAD_ADDRESS},
        {"bad receive buffer", receive_data(NULL, (void *)16, 3), ERR_BAD_ADDRESS},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        /* Names the failing case, since CHECK_EQ alone would not say which row it came from. */
        if (cases[i].result != cases[i].expected) harness_print("case: %s\n", cases[i].what);
        CHECK_EQ(cases[i].result, cases[i].expected);
    }
    /* None of the rejected sends may have left a message behind. */
    CHECK_EQ(has_data(main_thread), 0);
}

static sem_ident blocking;

static int32_t acquire_blocking(void *argument)
{
    (void)argument;
    return acquire_sem(blocking);
}

static int32_t sleep_long(void *argument)
{
    (void)argument;
    return snooze(10000000);
}

static void thread_records(void)
{
    harness_group("thread information: the semaphore waited on and the real state");
    /* With a count of 0, the waiter blocks in acquire_sem until the release below. */
    blocking = create_sem(0, "blocking");
    thread_ident waiter = start(acquire_blocking, "sem waiter", NULL);
    await_state(waiter, THREAD_WAITING);
    thread_info info;
    CHECK_EQ(_get_thread_info(waiter, &info, sizeof info), 0);
    CHECK_EQ(info.state, THREAD_WAITING);
    /* The thread record names the semaphore the thread is blocked on. */
    CHECK_EQ(info.sem, blocking);
    CHECK_TEXT(info.name, "sem waiter");
    CHECK_EQ(_get_thread_info(waiter, &info, sizeof info - 1), ERR_BAD_VALUE);
    CHECK_EQ(_get_thread_info(0x7FFFFFF0, &info, sizeof info), ERR_BAD_THREAD_ID);
    /* Releasing lets acquire_sem return, so the waiter ends and can be waited for. */
    CHECK_EQ(release_sem(blocking), 0);
    status_code result;
    CHECK_EQ(wait_for_thread(waiter, &result), 0);

    thread_ident sleeper = start(sleep_long, "sleeper", NULL);
    /* sleep_long sleeps far longer than the test runs; suspending it changes its state from asleep
       to suspended, and killing it ends the sleep. */
    await_state(sleeper, THREAD_ASLEEP);
    CHECK_EQ(state_of(sleeper), THREAD_ASLEEP);
    CHECK_EQ(suspend_thread(sleeper), 0);
    CHECK_EQ(state_of(sleeper), THREAD_SUSPENDED);
    CHECK_EQ(kill_thread(sleeper), 0);
    CHECK_EQ(wait_for_thread(sleeper, &result), 0);
    /* A thread reading its own record sees itself running. */
    CHECK_EQ(state_of(find_thread(NULL)), THREAD_RUNNING);
    delete_sem(blocking);
}

static void semaphore_records(void)
{
    harness_group("semaphore information");
    sem_ident sem = create_sem(3, "counted");
    sem_info info;
    CHECK_EQ(_get_sem_info(sem, &info, sizeof info), 0);
    CHECK_EQ(info.sem, sem);
    CHECK_EQ(info.count, 3);
    CHECK_TEXT(info.name, "counted");
    /* A size one byte short of the record, or a null record, gives ERR_BAD_VALUE. */
    CHECK_EQ(_get_sem_info(sem, &info, sizeof info - 1), ERR_BAD_VALUE);
    CHECK_EQ(_get_sem_info(sem, NULL, sizeof info), ERR_BAD_VALUE);
    int32_t cookie = 0, found = 0;
    /* Walks the semaphores through the cookie until a call fails; the new semaphore must turn up
       exactly once. */
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0)
        if (info.sem == sem) found++;
    CHECK_EQ(found, 1);
    cookie = 0;
    /* A size of 4 is too small for a record and is rejected. */
    CHECK_EQ(_get_next_sem_info(0, &cookie, &info, 4), ERR_BAD_VALUE);
    CHECK_EQ(delete_sem(sem), 0);
    CHECK_EQ(_get_sem_info(sem, &info, sizeof info), ERR_BAD_SEM_ID);
}

static void system_record(void)
{
    harness_group("system information as the host reports it");
    system_info info;
    memset(&info, 0, sizeof info);
    CHECK_EQ(_get_system_info(&info, sizeof info), 0);
    CHECK(info.cpu_count >= 1);
    CHECK_EQ(info.page_size, 4096);
    CHECK(info.max_pages > 0 && info.used_pages > 0 && info.used_pages <= info.max_pages);
    CHECK(info.uptime > 0);
    /* Booted after 2001 and before now. */
    CHECK(info.boot_time > 1000000000000000LL);
    /* boot_time is compared with real_time_clock_usecs, so the two are in the same units. */
    CHECK(info.boot_time < real_time_clock_usecs());
    CHECK(info.used_threads >= 1 && info.used_threads <= info.max_threads);
    /* A port is created first, so the second record counts at least one port in use. */
    port_ident port = create_port(1, "counted port");
    system_info after;
    CHECK_EQ(_get_system_info(&after, sizeof after), 0);
    CHECK(after.used_ports >= 1 && after.used_ports <= after.max_ports);
    delete_port(port);
    /* kernel_name is checked on the first record, which was read before the port existed. */
    CHECK_TEXT(info.kernel_name, "tessera");
    CHECK_EQ(_get_system_info(&info, sizeof info - 1), ERR_BAD_VALUE);
    CHECK_EQ(_get_system_info(NULL, sizeof info), ERR_BAD_VALUE);
    /* A non-null pointer that cannot be written gives ERR_BAD_ADDRESS, while null counts as a bad
       value. */
    CHECK_EQ(_get_system_info((system_info *)16, sizeof info), ERR_BAD_ADDRESS);
}

int main(void)
{
    passing_data();
    thread_records();
    semaphore_records();
    system_record();
    return harness_finish();
}
