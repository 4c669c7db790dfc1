/* The main heap's index of its free runs against the walk of the free-run
 * list. The test runs with TESSERA_HEAP_INDEX_CHECK set: the library then
 * builds the index at the first search and, at every search and every freed
 * run, compares the whole index with the list and the index's answer for
 * every length with the walk's; a difference stops the team. The seeded
 * sequence makes, merges, splits and removes free runs in every way the
 * heap does (fragment blocks cut and emptied, runs taken and freed, runs
 * shrunk and grown by realloc, aligned blocks, the top of the heap given
 * back and extended, the block table grown), and goes on in a forked child,
 * whose table grows again. */
#include "harness.h"
#include <malloc.h>
#include <native.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#define SLOTS 600

static struct {
    unsigned char *block;
    uint32_t size;
} live[SLOTS];

static uint32_t seed = 2024;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static uint32_t random_size(void)
{
    switch (next_random() % 10) {
    case 0: case 1: case 2: return next_random() % 2049;
    case 3: case 4: case 5: return 2049 + next_random() % (8 * 4096);
    case 6: case 7: return next_random() % (64 * 4096);
    case 8: return next_random() % (400 * 4096);
    default: return next_random() % 100 == 0 ? 3000000 + next_random() % 3000000 : next_random() % 4096;
    }
}

static int failures;

static void mark(int slot)
{
    uint32_t size = live[slot].size;
    if (!size) return;
    live[slot].block[0] = (unsigned char)slot;
    live[slot].block[size - 1] = (unsigned char)(slot >> 3);
}

static void check_marks(int slot)
{
    uint32_t size = live[slot].size;
    if (!live[slot].block || !size) return;
    if (live[slot].block[0] != (unsigned char)slot || live[slot].block[size - 1] != (unsigned char)(slot >> 3))
        failures++;
}

static void step(void)
{
    int slot = (int)(next_random() % SLOTS);
    uint32_t operation = next_random() % 10;
    if (!live[slot].block) {
        live[slot].size = random_size();
        if (operation == 0)
            live[slot].block = memalign(next_random() % 2 ? 8192 : 3000, live[slot].size);
        else
            live[slot].block = malloc(live[slot].size);
        if (!live[slot].block) failures++;
        mark(slot);
    } else if (operation < 3) {
        check_marks(slot);
        uint32_t size = random_size();
        uint32_t kept = size < live[slot].size ? size : live[slot].size;
        unsigned char first = live[slot].block[0], last = kept ? live[slot].block[kept - 1] : 0;
        unsigned char *moved = realloc(live[slot].block, size);
        if (!moved || (kept && (moved[0] != first || moved[kept - 1] != last))) failures++;
        live[slot].block = moved;
        live[slot].size = size;
        mark(slot);
    } else {
        check_marks(slot);
        free(live[slot].block);
        live[slot].block = 0;
    }
}

static void free_all(void)
{
    for (int slot = 0; slot < SLOTS; slot++) {
        check_marks(slot);
        free(live[slot].block);
        live[slot].block = 0;
    }
}

/* The forked child: on from the parent's heap, the table grown further. */
static int child_sequence(void)
{
    void *large = malloc(120u << 20);
    if (!large) return 2;
    for (int i = 0; i < 3000; i++) step();
    free(large);
    for (int i = 0; i < 3000; i++) step();
    free_all();
    return failures ? 3 : 0;
}

int main(void)
{
    harness_group("the index answers every search as the walk does");
    for (int i = 0; i < 8000; i++) step();
    CHECK_EQ(failures, 0);
    CHECK(find_area("heap index") >= 0);
    struct mstats before = mstats();
    CHECK(before.bytes_total > (4u << 20)); /* the table has grown */

    harness_group("and in a forked child, whose table grows again");
    pid_t child = fork();
    if (child == 0) _exit(child_sequence());
    int status = -1;
    CHECK(waitpid(child, &status, 0) == child);
    CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    harness_group("down to the table alone");
    for (int i = 0; i < 4000; i++) step();
    free_all();
    CHECK_EQ(failures, 0);
    return harness_finish();
}
