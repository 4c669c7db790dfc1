/* Calls that fail and set errno, from the main thread and from a spawned
 * thread: every failure stores errno, and every errno access finds the
 * calling thread's word. Programs built for tessera start the thread with
 * spawn_thread; the host builds use pthreads. */
#include "timer.h"
#include <errno.h>
#include <unistd.h>

#define CALLS 100000

#ifdef __TESSERA__
#include <native.h>

typedef thread_ident thread_handle;

static int start_thread(thread_handle *thread, int32_t (*body)(void *))
{
    *thread = spawn_thread(body, "bench", NORMAL_PRIORITY, NULL);
    if (*thread < 0)
        return -1;
    return resume_thread(*thread) == 0 ? 0 : -1;
}

static int join_thread(thread_handle thread)
{
    status_code exit_value;
    return wait_for_thread(thread, &exit_value) == 0 ? 0 : -1;
}

#define THREAD_RESULT int32_t
#define THREAD_RETURN return 0
#else
#include <pthread.h>

typedef pthread_t thread_handle;

static int start_thread(thread_handle *thread, void *(*body)(void *))
{
    return pthread_create(thread, NULL, body, NULL) == 0 ? 0 : -1;
}

static int join_thread(thread_handle thread)
{
    return pthread_join(thread, NULL) == 0 ? 0 : -1;
}

#define THREAD_RESULT void *
#define THREAD_RETURN return NULL
#endif

static void failing_closes(void)
{
    int call;
    for (call = 0; call < CALLS; call++) {
        errno = 0;
        if (close(-1) == 0 || errno == 0)
            bench_fail("close(-1) did not fail with errno");
        bench_sink += (unsigned long)errno;
    }
}

static THREAD_RESULT failing_closes_thread(void *data)
{
    (void)data;
    failing_closes();
    THREAD_RETURN;
}

static void from_a_thread(void)
{
    thread_handle thread;
    if (start_thread(&thread, failing_closes_thread) != 0)
        bench_fail("cannot start a thread");
    if (join_thread(thread) != 0)
        bench_fail("cannot join a thread");
}

int main(void)
{
    bench_run("close-fail-main-1e5", failing_closes);
    bench_run("close-fail-thread-1e5", from_a_thread);
    return 0;
}
