/* Second threads for the runtime tests, made straight through the kernel
 * (created suspended, then resumed), so the tests need nothing of the
 * library's own thread start. Such a thread has no thread data block: it
 * must not touch errno, and only the main thread runs harness checks. */
#ifndef RUNTIME_TEST_THREADS_H
#define RUNTIME_TEST_THREADS_H

#include <native.h>

#ifdef __cplusplus
extern "C" {
#endif

thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

#ifdef __cplusplus
}
#endif

/* Starts entry(argument) on a new thread; a negative result is the code. */
static inline thread_ident start_thread(int32_t (*entry)(void *), void *argument)
{
    thread_ident thread = _kspawn_thread_(entry, "runtime test thread", NORMAL_PRIORITY, argument);
    if (thread >= 0 && resume_thread(thread) < 0)
        return -1;
    return thread;
}

/* Waits for the thread to end; its exit value, or -1 when the wait failed. */
static inline int32_t join_thread(thread_ident thread)
{
    status_code exit_value = -1;
    if (wait_for_thread(thread, &exit_value) < 0)
        return -1;
    return exit_value;
}

/* Waits, a millisecond at a time for at most five seconds, until *word
 * holds value; the result says whether it did. */
static inline int wait_for_word(volatile int32_t *word, int32_t value)
{
    for (int waited = 0; waited < 5000; waited++) {
        if (*word == value)
            return 1;
        snooze(1000);
    }
    return *word == value;
}

#endif
