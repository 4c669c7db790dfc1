/* The main heap hands out the same addresses and reads the same statistics
 * and lookups whether a fragment block emptied by a free is given back to
 * the free runs at once or only when something needs it. Two forked
 * children start from the same heap and run the same seeded sequence (small
 * pairs of one size and of mixed sizes, longer-lived blocks, runs,
 * reallocations, aligned blocks, lookups), recording every address and the
 * statistics after every step; one of them also asks for a lookup of a null
 * address after every call, which gives any block that waits back first.
 * Both records must be equal. */
#include "harness.h"
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#define SLOTS 64
#define STEPS 6000

struct record {
    uint64_t hash;
    uint32_t words;
};

static struct record trace;
static int settle_after_every_call;

static void note(uint32_t word)
{
    for (int i = 0; i < 4; i++) {
        trace.hash ^= (word >> (8 * i)) & 0xFF;
        trace.hash *= 0x100000001B3ull;
    }
    trace.words++;
}

/* After each call: the statistics, and in the settling run a lookup that
 * takes the heap lock (and finds nothing). */
static void after_call(void)
{
    if (settle_after_every_call) malloc_find_object_address(0);
    struct mstats now = mstats();
    note(now.bytes_total);
    note(now.chunks_used);
    note(now.bytes_used);
    note(now.chunks_free);
    note(now.bytes_free);
}

static uint32_t seed = 12345;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static void *allocate(size_t size)
{
    void *block = malloc(size);
    note((uint32_t)block);
    after_call();
    return block;
}

static void release(void *block)
{
    free(block);
    after_call();
}

static const size_t small_sizes[] = {1, 8, 9, 16, 24, 33, 64, 100, 128, 200, 256, 300, 512, 700, 1024, 1500, 2048};

static void run_sequence(void)
{
    void *slots[SLOTS] = {0};
    size_t pair_size = 16;
    for (int step = 0; step < STEPS; step++) {
        uint32_t pick = next_random();
        int slot = (int)(pick % SLOTS);
        switch ((pick >> 8) % 14) {
        case 0: case 1: case 2: /* pairs of one size */
            for (int i = 0; i < 1 + (int)(pick >> 16) % 4; i++) release(allocate(pair_size));
            break;
        case 3: /* a pair of another size, which the next pairs keep */
            pair_size = small_sizes[(pick >> 16) % COUNT_OF(small_sizes)];
            release(allocate(pair_size));
            break;
        case 4: case 5: /* a longer-lived small block */
            release(slots[slot]);
            slots[slot] = allocate(small_sizes[(pick >> 16) % COUNT_OF(small_sizes)]);
            break;
        case 6: /* a run */
            release(slots[slot]);
            slots[slot] = allocate(2049 + (pick >> 12) % 40000);
            break;
        case 7: /* reallocation: in place, smaller, larger, to a run */
            slots[slot] = realloc(slots[slot], 1 + (pick >> 14) % 6000);
            note((uint32_t)slots[slot]);
            after_call();
            break;
        case 8: /* an aligned block */
            release(slots[slot]);
            slots[slot] = memalign((pick & 0x10000) ? 8192 : 64, 1 + (pick >> 17) % 3000);
            note((uint32_t)slots[slot]);
            after_call();
            break;
        case 9: /* lookups: inside a live block, and a freed pair's address */
            if (slots[slot]) note((uint32_t)malloc_find_object_address((char *)slots[slot] + 3));
            {
                char *freed = allocate(pair_size);
                release(freed);
                note((uint32_t)malloc_find_object_address(freed));
            }
            after_call();
            break;
        case 10: /* a freed slot */
            release(slots[slot]);
            slots[slot] = 0;
            break;
        case 11: /* the program moves the break while a run at the top is
                  * freed, which stays, longer than the heap keeps at the top */
            {
                void *top = allocate(300000);
                sbrk(8192);
                release(top);
                sbrk(-8192);
                release(allocate(pair_size));
            }
            break;
        case 12: /* a fresh block cut between two runs, both freed first
                  * (the search index left above it): the block joins the
                  * run below when freed */
            {
                void *below = allocate(4096);
                void *cut = allocate(2048);
                void *above = allocate(4096);
                release(below);
                release(above);
                release(cut);
            }
            break;
        default: /* a block of the pair size kept, then pairs around it */
            release(slots[slot]);
            slots[slot] = allocate(pair_size);
            release(allocate(pair_size));
            break;
        }
    }
    for (int i = 0; i < SLOTS; i++) release(slots[i]);
}

/* Runs the sequence in a child; its record comes back through a pipe. */
static int record_in_child(int settling, struct record *out)
{
    int ends[2];
    if (pipe(ends) != 0) return 0;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        settle_after_every_call = settling;
        run_sequence();
        _exit(write(ends[1], &trace, sizeof trace) == (ssize_t)sizeof trace ? 0 : 1);
    }
    close(ends[1]);
    int status = -1;
    ssize_t got = child > 0 ? read(ends[0], out, sizeof *out) : -1;
    close(ends[0]);
    if (child > 0) waitpid(child, &status, 0);
    return got == (ssize_t)sizeof *out && status == 0;
}

int main(void)
{
    harness_group("a waiting block changes no address, statistic or lookup");
    /* Some state of the heap's own before the children copy it. */
    void *kept[8];
    for (int i = 0; i < 8; i++) kept[i] = malloc(40 + 700 * i);
    free(kept[3]);
    free(malloc(16));
    struct record waiting = {0, 0}, settled = {0, 0};
    CHECK(record_in_child(0, &waiting));
    CHECK(record_in_child(1, &settled));
    CHECK(waiting.words > STEPS);
    CHECK_EQ(waiting.words, settled.words);
    CHECK_EQ(waiting.hash, settled.hash);
    (void)kept;
    return harness_finish();
}
