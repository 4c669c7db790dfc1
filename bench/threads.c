/* Spawning and joining threads, and a semaphore ping-pong between two
 * threads. Programs built for tessera use the native calls (spawn_thread,
 * resume_thread, wait_for_thread; create_sem, acquire_sem, release_sem);
 * the host builds use pthreads and POSIX semaphores. */
#include "timer.h"

#define SPAWNS 2000
#define EXCHANGES 20000

#ifdef __TESSERA__
#include <native.h>

typedef thread_ident thread_handle;
typedef sem_ident semaphore;

/* The new thread is resumed after it is spawned; a negative identifier or a failed resume both
   return -1. */
static int start_thread(thread_handle *thread, int32_t (*body)(void *), void *data)
{
    *thread = spawn_thread(body, "bench", NORMAL_PRIORITY, data);
    if (*thread < 0)
        return -1;
    return resume_thread(*thread) == 0 ? 0 : -1;
}

static int join_thread(thread_handle thread)
{
    status_code exit_value;
    /* The thread's exit value is received but ignored, and only the wait's own status decides
       success. */
    return wait_for_thread(thread, &exit_value) == 0 ? 0 : -1;
}

static int make_semaphore(semaphore *sem) { *sem = create_sem(0, "bench"); return *sem < 0 ? -1 : 0; }
static void take(semaphore *sem) { acquire_sem(*sem); }
static void give(semaphore *sem) { release_sem(*sem); }
static void remove_semaphore(semaphore *sem) { delete_sem(*sem); }

#define THREAD_RESULT int32_t
#define THREAD_RETURN return 0
#else
#include <pthread.h>
#include <semaphore.h>

typedef pthread_t thread_handle;
typedef sem_t semaphore;

static int start_thread(thread_handle *thread, void *(*body)(void *), void *data)
{
    return pthread_create(thread, NULL, body, data) == 0 ? 0 : -1;
}

static int join_thread(thread_handle thread)
{
    return pthread_join(thread, NULL) == 0 ? 0 : -1;
}

/* The semaphore starts at a count of 0 and is shared only between this process's threads, so the
   first take blocks until a give. */
static int make_semaphore(semaphore *sem) { return sem_init(sem, 0, 0); }
/* A nonzero return, such as a wait interrupted by a signal, means the semaphore was not taken, so
   the wait is retried. */
static void take(semaphore *sem) { while (sem_wait(sem) != 0) { } }
static void give(semaphore *sem) { sem_post(sem); }
static void remove_semaphore(semaphore *sem) { sem_destroy(sem); }

#define THREAD_RESULT void *
#define THREAD_RETURN return NULL
#endif

/* Each empty thread is joined before the next one starts, so the increments never overlap. After
   SPAWNS rounds the count must equal SPAWNS. */
static volatile long spawned_runs;

static THREAD_RESULT empty_thread(void *data)
{
    (void)data;
    spawned_runs++;
    THREAD_RETURN;
}

static void spawn_and_join(void)
{
    int index;
    for (index = 0; index < SPAWNS; index++) {
        thread_handle thread;
        if (start_thread(&thread, empty_thread, NULL) != 0)
            bench_fail("cannot start a thread");
        if (join_thread(thread) != 0)
            bench_fail("cannot join a thread");
    }
    if (spawned_runs != SPAWNS)
        bench_fail("not every spawned thread ran");
}

static semaphore ping;
static semaphore pong;

static THREAD_RESULT answering_thread(void *data)
{
    int exchange;
    (void)data;
    /* This loop runs EXCHANGES times, as the main thread's loop does, so each give on ping is
       matched by one take and neither side is left blocked at the end. */
    for (exchange = 0; exchange < EXCHANGES; exchange++) {
        take(&ping);
        give(&pong);
    }
    THREAD_RETURN;
}

static void ping_pong(void)
{
    thread_handle thread;
    int exchange;
    if (make_semaphore(&ping) != 0 || make_semaphore(&pong) != 0)
        bench_fail("cannot create semaphores");
    if (start_thread(&thread, answering_thread, NULL) != 0)
        bench_fail("cannot start a thread");
    for (exchange = 0; exchange < EXCHANGES; exchange++) {
        /* Both semaphores start at 0, so the main thread must give ping before taking pong; taking
           first would block both threads forever. */
        give(&ping);
        take(&pong);
    }
    /* The join comes before the semaphores are removed, so the answering thread is never left
       waiting on a deleted semaphore. */
    if (join_thread(thread) != 0)
        bench_fail("cannot join a thread");
    remove_semaphore(&ping);
    remove_semaphore(&pong);
}

int main(void)
{
    bench_run("spawn-join-2000", spawn_and_join);
    bench_run("sem-ping-pong-20000", ping_pong);
    return 0;
}
