/* Message ports: order, capacity and blocking, time-outs, deletion waking
 * waiters, messages larger than the reader's buffer, information records,
 * bad ids and pointers, and kills and suspensions of blocked threads. */
#include "harness.h"
#include <native.h>
#include <string.h>
#include <stdio.h>
#include <unistd.h>
#include <signal.h>

/* Spawns a thread at normal priority and resumes it at once. A failed spawn is returned unchanged
   after the failed CHECK, so callers' later checks on it fail too, and no bad id is ever resumed. */
static thread_ident start(int32_t (*entry)(void *), const char *name, void *argument)
{
    thread_ident thread = spawn_thread(entry, name, NORMAL_PRIORITY, argument);
    CHECK(thread > 0);
    if (thread > 0)
        CHECK_EQ(resume_thread(thread), 0);
    return thread;
}

/* Reads a thread's scheduler state from its information record, or -1 when _get_thread_info fails. */
static int32_t state_of(thread_ident thread)
{
    thread_info info;
    if (_get_thread_info(thread, &info, sizeof info) != 0)
        return -1;
    return info.state;
}

/* Polls up to 2000 times, 1 ms apart (about two seconds), for a thread to reach a state. It
   reports nothing itself, so callers that need the state check state_of afterwards, and the others
   simply go on once the thread has most likely blocked. */
static void await_state(thread_ident thread, int32_t state)
{
    for (int tries = 0; tries < 2000 && state_of(thread) != state; tries++)
        snooze(1000);
}

/* A name no other test program running beside this one uses. */
static const char *unique_name(const char *what)
{
    /* Four buffers used in turn, so up to four returned names stay valid at once;
       names_and_information keeps one name while asking for a second. */
    static char names[4][32];
    static int next;
    char *name = names[next++ % 4];
    /* The calling thread's id keeps the name apart from other programs' names, e.g. "findable
       1234" for thread 1234. */
    sprintf(name, "%s %d", what, (int)find_thread(NULL));
    return name;
}

static void messages_in_order(void)
{
    harness_group("messages come out in the order they went in, with code and size");
    /* Capacity 8 lets all eight writes below queue without blocking. */
    port_ident port = create_port(8, "order");
    CHECK(port > 0);
    for (int i = 0; i < 8; i++) {
        char text[16];
        /* The size written includes the terminating zero: "message 3" is 9 characters, so 10
           bytes. */
        int length = sprintf(text, "message %d", i);
        CHECK_EQ(write_port(port, 100 + i, text, (size_t)length + 1), 0);
    }
    CHECK_EQ(port_count(port), 8);
    for (int i = 0; i < 8; i++) {
        char expected[16], text[32];
        int length = sprintf(expected, "message %d", i);
        /* The size of the message at the head is reported before it is read, so this also checks
           first-in, first-out order. */
        CHECK_EQ(port_buffer_size(port), length + 1);
        int32_t code = 0;
        CHECK_EQ(read_port(port, &code, text, sizeof text), length + 1);
        CHECK_EQ(code, 100 + i);
        CHECK_TEXT(text, expected);
    }
    CHECK_EQ(port_count(port), 0);
    /* Empty messages and a big one that spans many of the kernel's cells. */
    CHECK_EQ(write_port(port, 7, NULL, 0), 0);
    /* Static keeps 200 KB off the stack; the pattern i*7+3 makes a shifted or cut-short copy fail
       the memcmp. */
    static uint8_t big[100000], back[100000];
    for (size_t i = 0; i < sizeof big; i++) big[i] = (uint8_t)(i * 7 + 3);
    CHECK_EQ(write_port(port, 8, big, sizeof big), 0);
    int32_t code = 0;
    /* A null buffer of size 0 still takes the empty message off the queue and delivers its code,
       which leaves the big one next. */
    CHECK_EQ(read_port(port, &code, NULL, 0), 0);
    CHECK_EQ(code, 7);
    CHECK_EQ(read_port(port, &code, back, sizeof back), (int32_t)sizeof big);
    CHECK(memcmp(big, back, sizeof big) == 0);
    CHECK_EQ(delete_port(port), 0);
}

static void reader_buffer_smaller(void)
{
    harness_group("a message larger than the reader's buffer: the size, only what fits copied");
    port_ident port = create_port(2, "small reader");
    CHECK_EQ(write_port(port, 1, "abcdefghij", 10), 0);
    /* Eight canary bytes lie on each side of the four bytes the read may fill. */
    unsigned char buffer[4 + 16];
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    int32_t code = 0;
    /* The result is the whole message size, 10, even though only 4 bytes fit. */
    CHECK_EQ(read_port(port, &code, buffer + 8, 4), 10);
    CHECK(memcmp(buffer + 8, "abcd", 4) == 0);
    CHECK(harness_untouched(buffer, 8));
    CHECK(harness_untouched(buffer + 12, 8));
    CHECK_EQ(port_count(port), 0);  /* the rest is gone with the message */
    delete_port(port);
}

/* Shared with the spawned threads, which take the port from here rather than from their argument;
   each group sets it before starting them. */
static port_ident shared_port;
/* Volatile, so the main thread reads the writer's store rather than a value it kept earlier. */
static volatile int32_t writer_done;

/* Sends 0, 1 and 2, each as both code and body; with a capacity of 1 the second write blocks until
   the main thread reads the first. */
static int32_t write_three(void *argument)
{
    (void)argument;
    for (int i = 0; i < 3; i++)
        if (write_port(shared_port, i, &i, sizeof i) != 0)
            return -1;
    writer_done = 1;
    return 0;
}

static void capacity_blocks_writers(void)
{
    harness_group("a full port blocks its writer until a reader makes room");
    shared_port = create_port(1, "capacity");
    writer_done = 0;
    thread_ident writer = start(write_three, "writer", NULL);
    /* THREAD_WAITING means the writer has queued message 0 and is blocked on message 1, hence
       writer_done 0 and a count of 1. */
    await_state(writer, THREAD_WAITING);
    CHECK_EQ(state_of(writer), THREAD_WAITING);
    CHECK_EQ(writer_done, 0);
    CHECK_EQ(port_count(shared_port), 1);
    /* Each read frees the single slot and lets the writer's next write complete; the codes coming
       back as 0, 1, 2 show the blocked writes kept their order. */
    for (int i = 0; i < 3; i++) {
        int value = -1;
        int32_t code = -1;
        CHECK_EQ(read_port(shared_port, &code, &value, sizeof value), (int32_t)sizeof value);
        CHECK_EQ(code, i);
        CHECK_EQ(value, i);
    }
    status_code result = -1;
    /* wait_for_thread hands back the thread's return value, so 0 means all three writes succeeded. */
    CHECK_EQ(wait_for_thread(writer, &result), 0);
    CHECK_EQ(result, 0);
    CHECK_EQ(writer_done, 1);
    delete_port(shared_port);
}

static void time_outs(void)
{
    harness_group("time-outs: relative 0 does not wait, relative and absolute end in time");
    /* Capacity 1 and empty: reads block until something is written, and writes block once "x" is
       queued. */
    port_ident port = create_port(1, "time-outs");
    int32_t code;
    char byte;
    /* A relative time-out of 0 fails at once with ERR_WOULD_BLOCK, which is kept apart from the
       ERR_TIMED_OUT that a nonzero time-out gives after waiting. */
    CHECK_EQ(read_port_etc(port, &code, &byte, 1, RELATIVE_TIMEOUT, 0), ERR_WOULD_BLOCK);
    CHECK_EQ(port_buffer_size_etc(port, RELATIVE_TIMEOUT, 0), ERR_WOULD_BLOCK);
    time_usecs before = system_time();
    CHECK_EQ(read_port_etc(port, &code, &byte, 1, RELATIVE_TIMEOUT, 20000), ERR_TIMED_OUT);
    /* Time-outs are in microseconds, so at least 20 ms must have passed. */
    CHECK(system_time() - before >= 20000);
    /* An absolute deadline is a system_time value; 20 ms from now ends the same way as the
       relative wait. */
    CHECK_EQ(read_port_etc(port, &code, &byte, 1, ABSOLUTE_TIMEOUT, system_time() + 20000), ERR_TIMED_OUT);
    CHECK_EQ(port_buffer_size_etc(port, RELATIVE_TIMEOUT, 10000), ERR_TIMED_OUT);
    /* This write fills the only slot, so from here on writes are what block. */
    CHECK_EQ(write_port_etc(port, 1, "x", 1, RELATIVE_TIMEOUT, 0), 0);
    CHECK_EQ(write_port_etc(port, 2, "y", 1, RELATIVE_TIMEOUT, 0), ERR_WOULD_BLOCK);
    before = system_time();
    CHECK_EQ(write_port_etc(port, 2, "y", 1, RELATIVE_TIMEOUT, 20000), ERR_TIMED_OUT);
    CHECK(system_time() - before >= 20000);
    CHECK_EQ(write_port_etc(port, 2, "y", 1, ABSOLUTE_TIMEOUT, system_time() + 10000), ERR_TIMED_OUT);
    /* The message that timed out never arrived. */
    CHECK_EQ(port_count(port), 1);
    CHECK_EQ(read_port_etc(port, &code, &byte, 1, RELATIVE_TIMEOUT, 0), 1);
    CHECK_EQ(code, 1);
    delete_port(port);
}

/* Returns read_port's result as the thread's exit status, either a byte count or an error code,
   for wait_for_thread to hand back. */
static int32_t read_one(void *argument)
{
    (void)argument;
    int32_t code;
    char buffer[8];
    return read_port(shared_port, &code, buffer, sizeof buffer);
}

static int32_t write_one_more(void *argument)
{
    (void)argument;
    /* Writes one byte. On a full port this blocks, and the thread's exit status is the write's
       result. */
    return write_port(shared_port, 1, "z", 1);
}

static void deletion_wakes_waiters(void)
{
    harness_group("deleting a port wakes its readers and writers with an error");
    shared_port = create_port(1, "deleted");
    /* Two readers block on the same empty port, so deletion must wake every waiter, not just the
       first. */
    thread_ident readers[2] = {start(read_one, "reader 1", NULL), start(read_one, "reader 2", NULL)};
    for (int i = 0; i < 2; i++) await_state(readers[i], THREAD_WAITING);
    CHECK_EQ(delete_port(shared_port), 0);
    for (int i = 0; i < 2; i++) {
        status_code result = 0;
        CHECK_EQ(wait_for_thread(readers[i], &result), 0);
        CHECK_EQ(result, ERR_BAD_PORT_ID);
    }
    /* A port filled to its capacity of 1, with a writer blocked behind it. */
    shared_port = create_port(1, "deleted while full");
    CHECK_EQ(write_port(shared_port, 0, "a", 1), 0);
    thread_ident writer = start(write_one_more, "blocked writer", NULL);
    await_state(writer, THREAD_WAITING);
    CHECK_EQ(delete_port(shared_port), 0);
    status_code result = 0;
    CHECK_EQ(wait_for_thread(writer, &result), 0);
    CHECK_EQ(result, ERR_BAD_PORT_ID);
}

static void kill_and_suspend_blocked(void)
{
    harness_group("a reader or writer blocked on a port can be killed or suspended");
    shared_port = create_port(1, "interrupted");
    /* A blocked reader that is killed still hands back an exit status, ERR_INTERRUPTED. */
    thread_ident reader = start(read_one, "killed reader", NULL);
    await_state(reader, THREAD_WAITING);
    CHECK_EQ(kill_thread(reader), 0);
    status_code result = 0;
    CHECK_EQ(wait_for_thread(reader, &result), 0);
    CHECK_EQ(result, ERR_INTERRUPTED);

    /* Fills the port so that the next writer blocks. */
    CHECK_EQ(write_port(shared_port, 0, "a", 1), 0);
    thread_ident writer = start(write_one_more, "killed writer", NULL);
    await_state(writer, THREAD_WAITING);
    CHECK_EQ(kill_thread(writer), 0);
    CHECK_EQ(wait_for_thread(writer, &result), 0);
    CHECK_EQ(result, ERR_INTERRUPTED);
    CHECK_EQ(port_count(shared_port), 1);  /* the killed writer's message is not there */
    int32_t code;
    char byte;
    /* Empties the port, so the suspended reader below blocks on its read instead of finding "a". */
    CHECK_EQ(read_port(shared_port, &code, &byte, 1), 1);

    /* A suspended reader keeps its place and stays stopped until resumed. */
    reader = start(read_one, "suspended reader", NULL);
    await_state(reader, THREAD_WAITING);
    CHECK_EQ(suspend_thread(reader), 0);
    CHECK_EQ(state_of(reader), THREAD_SUSPENDED);
    /* The message arrives while the reader is suspended; 50 ms later the reader must still be
       suspended, not woken by the write. */
    CHECK_EQ(write_port(shared_port, 5, "b", 1), 0);
    snooze(50000);
    CHECK_EQ(state_of(reader), THREAD_SUSPENDED);
    CHECK_EQ(resume_thread(reader), 0);
    CHECK_EQ(wait_for_thread(reader, &result), 0);
    /* Once resumed, the reader takes the one-byte message, so it kept its place in the queue, and
       the port is left empty. */
    CHECK_EQ(result, 1);
    CHECK_EQ(port_count(shared_port), 0);
    delete_port(shared_port);
}

/* Counts handler runs; volatile because a signal handler changes it. */
static volatile int32_t handled;

static void count_signal(int number)
{
    (void)number;
    handled++;
}

static void signal_ends_a_blocked_read(void)
{
    harness_group("a handled signal ends a blocked read as it ends other waits");
    struct sigaction action;
    /* sa_flags stays zero, so SA_RESTART is not requested, and the interrupted read ends instead
       of restarting. */
    memset(&action, 0, sizeof action);
    action.sa_handler = count_signal;
    CHECK_EQ(sigaction(SIGUSR1, &action, NULL), 0);
    shared_port = create_port(1, "signalled");
    thread_ident reader = start(read_one, "signalled reader", NULL);
    await_state(reader, THREAD_WAITING);
    CHECK_EQ(send_signal(reader, SIGUSR1), 0);
    status_code result = 0;
    CHECK_EQ(wait_for_thread(reader, &result), 0);
    CHECK_EQ(result, ERR_INTERRUPTED);
    /* One signal, one handler run. handled is never reset, so this check holds only for a single
       run of the group. */
    CHECK_EQ(handled, 1);
    delete_port(shared_port);
}

static void names_and_information(void)
{
    harness_group("find_port, port information and owners");
    const char *name = unique_name("findable");
    port_ident port = create_port(3, name);
    CHECK_EQ(find_port(name), port);
    CHECK_EQ(find_port(unique_name("nobody has this")), ERR_NAME_NOT_FOUND);
    CHECK_EQ(write_port(port, 1, "ab", 2), 0);
    port_info info;
    /* Filling with 0xEE makes any field the call leaves unset differ from the values checked
       below. */
    memset(&info, 0xEE, sizeof info);
    CHECK_EQ(_get_port_info(port, &info, sizeof info), 0);
    CHECK_EQ(info.port, port);
    CHECK_EQ(info.team, getpid());
    CHECK_TEXT(info.name, name);
    CHECK_EQ(info.capacity, 3);
    CHECK_EQ(info.queue_count, 1);
    CHECK_EQ(info.total_count, 1);
    /* A size one byte short of the record is refused rather than partly filled. */
    CHECK_EQ(_get_port_info(port, &info, sizeof info - 1), ERR_BAD_VALUE);

    /* The team's ports, each once, this one among them. */
    port_ident second = create_port(1, NULL);
    int32_t cookie = 0;
    int seen = 0, found = 0;
    /* A cookie starting at 0 walks team 0's ports one record per call until a nonzero result;
       every record must carry this process's id as its team. */
    while (_get_next_port_info(0, &cookie, &info, sizeof info) == 0) {
        CHECK_EQ(info.team, getpid());
        /* Each of the two ports is counted whenever it comes back, so found == 2 also means
           neither came back twice. */
        if (info.port == port || info.port == second) found++;
        seen++;
    }
    CHECK_EQ(found, 2);
    CHECK(seen >= 2);
    CHECK_EQ(_get_port_info(second, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "unnamed port");
    CHECK_EQ(set_port_owner(port, getpid()), 0);
    /* The call must refuse this id as naming no team. */
    CHECK_EQ(set_port_owner(port, 0x7FFFFFF0), ERR_BAD_TEAM_ID);
    delete_port(second);
    CHECK_EQ(delete_port(port), 0);
    /* After deletion, the name can no longer be found. */
    CHECK_EQ(find_port(name), ERR_NAME_NOT_FOUND);
}

static void bad_arguments(void)
{
    harness_group("bad ids, capacities, sizes and pointers");
    port_ident port = create_port(1, "bad arguments");
    int32_t code;
    char byte;
    port_info info;
    /* Every call in the table runs while the array is initialized, before any check. The port
       stays empty throughout, so the read cases must be refused without waiting. */
    struct { const char *what; int32_t result, expected; } cases[] = {
        {"capacity 0", create_port(0, "x"), ERR_BAD_VALUE},
        {"negative capacity", create_port(-1, "x"), ERR_BAD_VALUE},
        {"capacity too large", create_port(PORT_MAX_CAPACITY + 1, "x"), ERR_BAD_VALUE},
        {"bad name pointer", create_port(1, (const char *)16), ERR_BAD_ADDRESS},
        {"find without a name", find_port(NULL), ERR_BAD_VALUE},
        {"write to id 0", write_port(0, 1, "a", 1), ERR_BAD_PORT_ID},
        {"write to a negative id", write_port(-5, 1, "a", 1), ERR_BAD_PORT_ID},
        {"read from a stale id", read_port(port + 4096, &code, &byte, 1), ERR_BAD_PORT_ID},
        {"count of a bad id", port_count(12345678), ERR_BAD_PORT_ID},
        {"buffer size of a bad id", port_buffer_size(12345678), ERR_BAD_PORT_ID},
        {"delete a bad id", delete_port(12345678), ERR_BAD_PORT_ID},
        {"owner of a bad id", set_port_owner(12345678, getpid()), ERR_BAD_PORT_ID},
        {"information of a bad id", _get_port_info(12345678, &info, sizeof info), ERR_BAD_PORT_ID},
        {"message too large", write_port(port, 1, "a", PORT_MAX_MESSAGE_SIZE + 1), ERR_BAD_VALUE},
        {"null bytes with a size", write_port(port, 1, NULL, 4), ERR_BAD_VALUE},
        {"bad write buffer", write_port(port, 1, (const void *)16, 4), ERR_BAD_ADDRESS},
        {"bad read buffer", read_port(port, &code, (void *)16, 4), ERR_BAD_ADDRESS},
        {"bad code pointer", read_port(port, (int32_t *)16, &byte, 1), ERR_BAD_ADDRESS},
        {"null information", _get_port_info(port, NULL, sizeof info), ERR_BAD_VALUE},
        {"bad information pointer", _get_port_info(port, (port_info *)16, sizeof info), ERR_BAD_ADDRESS},
        {"next without a cookie", _get_next_port_info(0, NULL, &info, sizeof info), ERR_BAD_VALUE},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        /* The case's name is printed only on a mismatch, since CHECK_EQ alone would not show which
           row failed. */
        if (cases[i].result != cases[i].expected) harness_print("case: %s\n", cases[i].what);
        CHECK_EQ(cases[i].result, cases[i].expected);
    }
    /* Nothing of the refused calls reached the port. */
    CHECK_EQ(port_count(port), 0);
    CHECK_EQ(delete_port(port), 0);
    /* A deleted id stays invalid for a second delete and for writes. */
    CHECK_EQ(delete_port(port), ERR_BAD_PORT_ID);
    CHECK_EQ(write_port(port, 1, "a", 1), ERR_BAD_PORT_ID);
}

/* The two directions of a round trip: the main thread writes ping and reads pong, and the echo
   thread does the reverse. */
static port_ident ping, pong;

/* Answers each of rounds messages with the same code and the value plus one; -1 and -2 tell a
   failed read from a failed write. */
static int32_t echo(void *argument)
{
    /* The round count arrives through the pointer argument, cast via intptr_t. */
    int rounds = (int)(intptr_t)argument;
    for (int i = 0; i < rounds; i++) {
        int32_t code;
        int value;
        if (read_port(ping, &code, &value, sizeof value) != sizeof value) return -1;
        value++;
        if (write_port(pong, code, &value, sizeof value) != 0) return -2;
    }
    return 0;
}

static void round_trips(void)
{
    harness_group("round trips between two threads");
    ping = create_port(1, "ping");
    pong = create_port(1, "pong");
    enum { rounds = 500 };
    thread_ident echoer = start(echo, "echo", (void *)(intptr_t)rounds);
    int ok = 1;
    /* Each port holds one message, so the two threads move in lockstep; ok folds all 500 rounds
       into one CHECK and stops at the first bad round. */
    for (int i = 0; i < rounds && ok; i++) {
        int value = i, back = -1;
        int32_t code = -1;
        ok = write_port(ping, i, &value, sizeof value) == 0 &&
             read_port(pong, &code, &back, sizeof back) == sizeof back && code == i && back == i + 1;
    }
    CHECK(ok);
    status_code result = -1;
    CHECK_EQ(wait_for_thread(echoer, &result), 0);
    CHECK_EQ(result, 0);
    delete_port(ping);
    delete_port(pong);
}

/* Each group deletes the ports it made; harness_finish's result becomes the program's exit status. */
int main(void)
{
    messages_in_order();
    reader_buffer_smaller();
    capacity_blocks_writers();
    time_outs();
    deletion_wakes_waiters();
    kill_and_suspend_blocked();
    signal_ends_a_blocked_read();
    names_and_information();
    bad_arguments();
    round_trips();
    return harness_finish();
}
