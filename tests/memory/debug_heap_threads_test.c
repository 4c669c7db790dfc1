/* The debugging heap at level 10 under threads: four threads allocate,
 * grow and free at once while every 50th debug call checks the whole heap,
 * with no report and no lost block; four threads resizing blocks of their
 * own never show a full check a block without its back guard; then reports
 * about a damaged block, made from all four at once, reach the report
 * function one at a time. */
#include "debug_heap_fixtures.h"
#include <native.h>
#include <stdlib.h>

#define THREADS 4
#define ROUNDS 1500
#define RESIZES 10000

static volatile int32_t inside, overlaps, tail_reports, other_reports;

static void serialised_report(enum mcheck_status status)
{
    if (atomic_add(&inside, 1) != 0) atomic_add(&overlaps, 1);
    for (volatile int spin = 0; spin < 2000; spin++) {}
    atomic_add(status == MCHECK_TAIL ? &tail_reports : &other_reports, 1);
    atomic_add(&inside, -1);
}

static int32_t churn(void *argument)
{
    uint32_t state = (uint32_t)(uintptr_t)argument;
    char *held[8] = {0};
    for (int round = 0; round < ROUNDS; round++) {
        state = state * 1103515245u + 12345u;
        int slot = (int)(state >> 16) & 7;
        size_t size = (state >> 8) & 255;
        if (held[slot]) {
            if (state & 1) {
                free(held[slot]);
                held[slot] = NULL;
                continue;
            }
            held[slot] = realloc(held[slot], size + 1);
        } else {
            held[slot] = malloc(size + 1);
        }
        if (!held[slot]) return 1;
        memset(held[slot], (int)slot, size + 1);
    }
    for (int slot = 0; slot < 8; slot++) free(held[slot]);
    return 0;
}

/* Each thread shrinks and grows a block of its own, over and over: the part
 * cut off is filled with 0x95 where the new back guard goes, so a full
 * check that sees the block before its guard is written reports it. */
static int32_t resize(void *argument)
{
    char *block = malloc(200);
    for (int round = 0; round < RESIZES; round++) {
        block = realloc(block, round & 1 ? 200 : 20);
        if (!block) return 1;
    }
    free(block);
    return 0;
}

static char *damaged;

static int32_t probe_damaged(void *argument)
{
    for (int i = 0; i < 50; i++) mprobe(damaged);
    return 0;
}

static int run_threads(int32_t (*entry)(void *))
{
    thread_ident threads[THREADS];
    int failures = 0;
    for (int i = 0; i < THREADS; i++) {
        threads[i] = spawn_thread(entry, "debug heap", NORMAL_PRIORITY, (void *)(uintptr_t)(i * 7919 + 1));
        resume_thread(threads[i]);
    }
    for (int i = 0; i < THREADS; i++) {
        status_code result = -1;
        wait_for_thread(threads[i], &result);
        failures += result != 0;
    }
    return failures;
}

int main(void)
{
    CHECK_EQ(mcheck(serialised_report), 0);
    harness_group("four threads at once: consistent lists, periodic checks find nothing");
    CHECK_EQ(run_threads(churn), 0);
    CHECK_EQ(tail_reports + other_reports, 0);

    harness_group("a block is whole, back guard included, before a full check can see it");
    tail_reports = other_reports = 0;
    CHECK_EQ(run_threads(resize), 0);
    CHECK_EQ(tail_reports + other_reports, 0);

    harness_group("reports from several threads come one at a time");
    damaged = malloc(3);
    damaged[3] = 0;
    CHECK_EQ(run_threads(probe_damaged), 0);
    CHECK(tail_reports >= THREADS * 50);
    CHECK_EQ(other_reports, 0);
    CHECK_EQ(overlaps, 0);
    return harness_finish();
}
