/* Several threads allocate, grow and free at once on the main heap: every
 * block keeps its contents, and once all is freed the statistics are back
 * where they started. */
#include "harness.h"
#include "test_seam.h"
#include <malloc.h>
#include <native.h>
#include <string.h>

/* The kernel's spawn call; spawn_thread builds on it. */
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

#define THREADS 4
#define SLOTS 64
#define STEPS 3000

static int32_t worker(void *argument)
{
    uint32_t seed = (uint32_t)argument * 7919u + 1;
    unsigned char *blocks[SLOTS] = {0};
    uint32_t sizes[SLOTS] = {0};
    unsigned char mark = (unsigned char)(uint32_t)argument;
    int32_t damaged = 0;
    for (int step = 0; step < STEPS; step++) {
        seed = seed * 1103515245u + 12345u;
        int slot = (seed >> 8) % SLOTS;
        uint32_t size = (seed >> 4) % 3 == 0 ? (seed >> 12) % 20000 : (seed >> 12) % 500;
        if (blocks[slot]) {
            for (uint32_t k = 0; k < sizes[slot]; k++) damaged += blocks[slot][k] != mark;
            if (seed & 1) {
                free(blocks[slot]);
                blocks[slot] = 0;
                continue;
            }
            unsigned char *moved = realloc(blocks[slot], size + 1);
            if (!moved) { damaged++; continue; }
            blocks[slot] = moved;
        } else {
            blocks[slot] = (seed & 2) ? malloc(size + 1) : memalign(64, size + 1);
            if (!blocks[slot]) { damaged++; continue; }
        }
        sizes[slot] = size + 1;
        for (uint32_t k = 0; k < sizes[slot]; k++) blocks[slot][k] = mark;
    }
    for (int slot = 0; slot < SLOTS; slot++) free(blocks[slot]);
    return damaged;
}

int main(void)
{
    harness_group("threads on the main heap");
    free(memalign(64, 1)); /* the aligned-record list exists before the count */
    struct mstats before = mstats();
    seam_reset();
    thread_ident threads[THREADS];
    for (int i = 0; i < THREADS; i++) {
        threads[i] = _kspawn_thread_(worker, "heap worker", NORMAL_PRIORITY, (void *)(i + 1));
        CHECK(threads[i] > 0);
    }
    for (int i = 0; i < THREADS; i++) resume_thread(threads[i]);
    for (int i = 0; i < THREADS; i++) {
        status_code damaged = -1;
        CHECK_EQ(wait_for_thread(threads[i], &damaged), 0);
        CHECK_EQ(damaged, 0);
    }
    /* Contention goes through the "gen_malloc" semaphore: every wait on it
     * (acquire_sem, 18) was ended by exactly one give (release_sem, 43), and
     * no unit is left over on it that would let two threads in at once. */
    CHECK_EQ(seam_count(18), seam_count(43));
    sem_info info;
    int32_t cookie = 0;
    int found = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0) {
        if (strcmp(info.name, "gen_malloc") != 0)
            continue;
        found++;
        CHECK_EQ(info.count, 0);
    }
    CHECK_EQ(found, 1);
    struct mstats after = mstats();
    /* Aligned-block records made on the way stay in use (16 bytes each). */
    uint32_t records = (after.bytes_used - before.bytes_used) / 16;
    CHECK_EQ(after.bytes_used - before.bytes_used, records * 16);
    CHECK_EQ(after.chunks_used - before.chunks_used, records);
    CHECK(records <= THREADS * SLOTS);
    return harness_finish();
}
