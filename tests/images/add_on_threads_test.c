/* Loads and unloads in two threads at once are serialised by the add-on
 * lock: the slow fixture's init and term routines, which sleep while they
 * run, never overlap. */
#include "harness.h"
#include <native.h>

static volatile int32_t running, most_running, routines;

void routine_entered(void)
{
    int32_t now = atomic_add(&running, 1) + 1;
    if (now > most_running) most_running = now;
    atomic_add(&routines, 1);
}

void routine_left(void) { atomic_add(&running, -1); }

static int32_t load_and_unload(void *unused)
{
    (void)unused;
    int failures = 0;
    for (int i = 0; i < 6; i++) {
        image_ident image = load_add_on(SLOW);
        if (image < 0 || unload_add_on(image) != 0) failures++;
    }
    return failures;
}

int main(void)
{
    harness_group("two threads loading and unloading add-ons");
    thread_ident threads[2];
    for (int i = 0; i < 2; i++) {
        threads[i] = spawn_thread(load_and_unload, "add-on loader", 10, NULL);
        CHECK(threads[i] > 0);
    }
    for (int i = 0; i < 2; i++) resume_thread(threads[i]);
    for (int i = 0; i < 2; i++) {
        status_code failures = -1;
        CHECK_EQ(wait_for_thread(threads[i], &failures), 0);
        CHECK_EQ(failures, 0);
    }
    CHECK_EQ(routines, 2 * 6 * 2);
    CHECK_EQ(most_running, 1);
    return harness_finish();
}
