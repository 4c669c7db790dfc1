/* The library semaphores: made together on first use, exactly one set of
 * five even when several threads make the first use at once, each free
 * (count 1) when nobody holds it; a take that the kernel reports as
 * interrupted is retried rather than counted as held. atexit is the first
 * use here: it takes semaphore 0. (A failed creation is one of the exit
 * scenarios, since it aborts.) */
#include "harness.h"
#include "test_seam.h"
#include "test_threads.h"
#include <native.h>
#include <stdlib.h>

#define NUMBER_ACQUIRE_SEM 18
#define NUMBER_RELEASE_SEM 43

enum { THREADS = 6 };

static const char template_name[] = "ANSI C Library Semaphore #";

static void nothing_at_exit(void) {}

static volatile int32_t go, ready;
static volatile int32_t results[THREADS];

static int32_t first_use(void *argument)
{
    int index = (int)(intptr_t)argument;
    atomic_add(&ready, 1);
    while (!go) {}
    results[index] = atexit(nothing_at_exit);
    return 0;
}

/* The semaphore named by the template with the digit, or -1; *count_out
 * gets how many have that name. */
static sem_ident library_semaphore(int digit, int *count_out)
{
    sem_info info;
    int32_t cookie = 0;
    sem_ident found = -1;
    *count_out = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0) {
        size_t i = 0;
        while (template_name[i] && info.name[i] == template_name[i])
            i++;
        if (template_name[i] || info.name[i] != '0' + digit || info.name[i + 1])
            continue;
        found = info.sem;
        (*count_out)++;
    }
    return found;
}

static int library_semaphore_total(void)
{
    sem_info info;
    int32_t cookie = 0;
    int total = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0) {
        size_t i = 0;
        while (template_name[i] && info.name[i] == template_name[i])
            i++;
        if (!template_name[i])
            total++;
    }
    return total;
}

static void first_use_from_several_threads(void)
{
    harness_group("first use from several threads at once");
    CHECK_EQ(library_semaphore_total(), 0); /* nothing made them before main */
    thread_ident threads[THREADS];
    int started = 0;
    for (int i = 0; i < THREADS; i++) {
        results[i] = 1;
        threads[i] = start_thread(first_use, (void *)(intptr_t)i);
        CHECK(threads[i] >= 0);
        if (threads[i] >= 0)
            started++;
    }
    CHECK(wait_for_word(&ready, started));
    go = 1;
    for (int i = 0; i < THREADS; i++) {
        if (threads[i] < 0)
            continue;
        CHECK_EQ(join_thread(threads[i]), 0);
        CHECK_EQ(results[i], 0);
    }
}

static void exactly_five_and_all_free(void)
{
    harness_group("exactly five, each free");
    CHECK_EQ(library_semaphore_total(), 5);
    for (int digit = 0; digit < 5; digit++) {
        int copies;
        sem_ident semaphore = library_semaphore(digit, &copies);
        CHECK_EQ(copies, 1);
        int32_t count = -100;
        CHECK_EQ(get_sem_count(semaphore, &count), 0);
        CHECK_EQ(count, 1);
    }
}

/* The take of semaphore 0 inside atexit: the first wait answers
 * "interrupted" without waiting; the take must wait again (a real grant
 * this time) so that the give afterwards leaves the count at 1, not 2. */
static void interrupted_take_is_retried(void)
{
    harness_group("an interrupted take is retried");
    int copies;
    sem_ident semaphore = library_semaphore(0, &copies);
    seam_reset();
    seam_fail(NUMBER_ACQUIRE_SEM, ERR_INTERRUPTED, 1);
    CHECK_EQ(atexit(nothing_at_exit), 0);
    CHECK_EQ(seam_count(NUMBER_ACQUIRE_SEM), 2);
    CHECK_EQ(seam_count(NUMBER_RELEASE_SEM), 1);
    int32_t count = -100;
    CHECK_EQ(get_sem_count(semaphore, &count), 0);
    CHECK_EQ(count, 1);
    seam_reset();
}

int main(void)
{
    first_use_from_several_threads();
    exactly_five_and_all_free();
    interrupted_take_is_retried();
    return harness_finish();
}
