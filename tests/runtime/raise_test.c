/* raise: the signal goes to the calling thread and reaches a handler set
 * with sigaction under the system's own number; any refusal of the kernel
 * becomes -1 with errno "Invalid argument". (abort, which ends the team, is
 * checked by the exit scenarios.) */
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <native.h>
#include <signal.h>

#define NUMBER_SEND_SIGNAL 116

static volatile int received_number, received_count;

static void record_signal(int number)
{
    received_number = number;
    received_count++;
}

/* Signals whose system numbers differ from the host's, so a handler that
 * saw a host number would show it. */
static void handler_sees_the_system_number(void)
{
    static const int numbers[] = {SIGCHLD, SIGPIPE, SIGTSTP, SIGUSR1, SIGUSR2, SIGWINCH};
    harness_group("raise reaches the handler with the system's number");
    for (size_t i = 0; i < COUNT_OF(numbers); i++) {
        struct sigaction action = {0};
        action.sa_handler = record_signal;
        CHECK_EQ(sigaction(numbers[i], &action, 0), 0);
        received_number = 0;
        received_count = 0;
        errno = 0;
        CHECK_EQ(raise(numbers[i]), 0);
        CHECK_EQ(received_count, 1);
        CHECK_EQ(received_number, numbers[i]);
        CHECK_EQ(errno, 0);
    }
}

static void raise_signals_the_calling_thread(void)
{
    harness_group("raise signals the calling thread");
    struct sigaction action = {0};
    action.sa_handler = SIG_IGN;
    CHECK_EQ(sigaction(SIGUSR1, &action, 0), 0);
    seam_reset();
    CHECK_EQ(raise(SIGUSR1), 0);
    struct SeamTraceEntry call;
    CHECK(seam_last_call(NUMBER_SEND_SIGNAL, &call));
    CHECK_EQ(call.arguments[0], find_thread(0));
    CHECK_EQ(call.arguments[1], SIGUSR1);
    seam_reset();
}

/* Whatever the kernel answers, raise reports "Invalid argument". */
static void every_refusal_is_invalid_argument(void)
{
    static const int32_t kernel_codes[] = {ERR_BAD_VALUE, ERR_BAD_THREAD_ID, ERR_NOT_ALLOWED,
                                           ERR_PERMISSION_DENIED, ERR_NO_MEMORY, -1};
    harness_group("raise refused");
    errno = 0;
    CHECK_EQ(raise(99), -1); /* the kernel rejects the number itself */
    CHECK_EQ(errno, ERR_BAD_VALUE);
    for (size_t i = 0; i < COUNT_OF(kernel_codes); i++) {
        seam_reset();
        seam_fail(NUMBER_SEND_SIGNAL, kernel_codes[i], 1);
        errno = 0;
        CHECK_EQ(raise(SIGUSR2), -1);
        CHECK_EQ(errno, ERR_BAD_VALUE);
    }
    seam_reset();
}

int main(void)
{
    handler_sees_the_system_number();
    raise_signals_the_calling_thread();
    every_refusal_is_invalid_argument();
    return harness_finish();
}
