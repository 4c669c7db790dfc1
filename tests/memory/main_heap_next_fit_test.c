/* Runs of the main heap are found next-fit: from the run where the last
 * search or free left off, upwards, then from the lowest run. The test lays
 * out pieces of 64 to 300 blocks one after another (more than any free run
 * the heap had before holds), frees and allocates
 * them at random across tens of megabytes, and checks every address against
 * a model of next-fit kept block by block. Requests never exceed the longest
 * free piece, so the heap never grows; the first and last pieces stay in use
 * as fences. Runs of 127 blocks and more, and searches that pass whole 4 MB
 * stretches, are among them. */
#include "harness.h"
#include <stdint.h>
#include <stdlib.h>

#define BLOCK 4096u
#define PIECES 48
#define MAX_BLOCKS (PIECES * 300)
#define STEPS 3000

static uint32_t seed = 2024;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static unsigned char is_free[MAX_BLOCKS];
static uint32_t in_use_start[MAX_BLOCKS];   /* pieces in use: start block, length */
static uint32_t in_use_length[MAX_BLOCKS];
static uint32_t in_use_count;
static uint32_t total_blocks;
static uint32_t base;
static long search = -1;  /* the model's search start; -1: from the lowest run */

static int run_starts_at(uint32_t b) { return is_free[b] && (b == 0 || !is_free[b - 1]); }

static uint32_t run_length_at(uint32_t b)
{
    uint32_t end = b;
    while (end < total_blocks && is_free[end]) end++;
    return end - b;
}

static long first_fit_between(uint32_t from, uint32_t to, uint32_t blocks)
{
    for (uint32_t b = from; b < to; b++)
        if (run_starts_at(b) && run_length_at(b) >= blocks) return (long)b;
    return -1;
}

static long model_allocate(uint32_t blocks)
{
    uint32_t start = search < 0 ? 0 : (uint32_t)search;
    long found = first_fit_between(start, total_blocks, blocks);
    if (found < 0) found = first_fit_between(0, start, blocks);
    if (found < 0) return -1;
    uint32_t length = run_length_at((uint32_t)found);
    for (uint32_t b = 0; b < blocks; b++) is_free[found + b] = 0;
    if (length > blocks) {
        search = found + (long)blocks;
    } else {
        search = -1;
        for (uint32_t b = (uint32_t)found + blocks; b < total_blocks; b++)
            if (run_starts_at(b)) {
                search = (long)b;
                break;
            }
    }
    return found;
}

static void model_free(uint32_t start, uint32_t length)
{
    for (uint32_t b = 0; b < length; b++) is_free[start + b] = 1;
    while (start > 0 && is_free[start - 1]) start--;
    search = (long)start;
}

static uint32_t longest_free_run(void)
{
    uint32_t longest = 0;
    for (uint32_t b = 0; b < total_blocks; b++)
        if (run_starts_at(b) && run_length_at(b) > longest) longest = run_length_at(b);
    return longest;
}

static void remember(uint32_t start, uint32_t length)
{
    in_use_start[in_use_count] = start;
    in_use_length[in_use_count] = length;
    in_use_count++;
}

/* Frees a piece in use other than the fences (the first two remembered). */
static void free_one(uint32_t pick)
{
    uint32_t k = 2 + pick % (in_use_count - 2);
    free((void *)(base + in_use_start[k] * BLOCK));
    model_free(in_use_start[k], in_use_length[k]);
    in_use_count--;
    in_use_start[k] = in_use_start[in_use_count];
    in_use_length[k] = in_use_length[in_use_count];
}

int main(void)
{
    harness_group("next-fit over runs spread across many megabytes");
    uint32_t lengths[PIECES];
    uint32_t expected = 0;
    for (int i = 0; i < PIECES; i++) {
        lengths[i] = 64 + next_random() % 237;
        expected += lengths[i];
    }
    /* One run as long as all pieces, freed at once: the block table grows
     * for it now, above it, and the pieces are cut from it in order. */
    void *volatile whole = malloc(expected * BLOCK);
    free(whole);
    int contiguous = 1;
    uint32_t offset = 0;
    for (int i = 0; i < PIECES; i++) {
        uint32_t address = (uint32_t)malloc(lengths[i] * BLOCK);
        if (i == 0) base = address;
        contiguous &= address == base + offset * BLOCK;
        offset += lengths[i];
    }
    CHECK(contiguous);
    if (!contiguous) return harness_finish();
    total_blocks = expected;
    /* The first and last pieces are the fences; they are never freed. */
    remember(0, lengths[0]);
    remember(total_blocks - lengths[PIECES - 1], lengths[PIECES - 1]);
    uint32_t at = lengths[0];
    for (int i = 1; i < PIECES - 1; i++) {
        remember(at, lengths[i]);
        at += lengths[i];
    }
    /* Free half the pieces; the first free also sets where searches start. */
    for (int i = 0; i < PIECES / 2; i++) free_one(next_random());

    int mismatches = 0, allocations = 0, first_bad_step = -1;
    for (int step = 0; step < STEPS; step++) {
        uint32_t pick = next_random();
        if (in_use_count > 2 && (pick % 5 < 2 || in_use_count > PIECES * 2)) {
            free_one(pick >> 4);
            continue;
        }
        uint32_t longest = longest_free_run();
        if (longest < 64) {
            free_one(pick >> 4);
            continue;
        }
        /* Mostly short requests, some of 127 blocks and more. */
        uint32_t limit = (pick >> 4) % 4 == 0 ? longest : (longest < 128 ? longest : 128);
        uint32_t blocks = 64 + (pick >> 8) % (limit - 63);
        long want = model_allocate(blocks);
        uint32_t got = (uint32_t)malloc(blocks * BLOCK);
        allocations++;
        if (want < 0 || got != base + (uint32_t)want * BLOCK) {
            if (first_bad_step < 0) first_bad_step = step;
            mismatches++;
            break;
        }
        remember((uint32_t)want, blocks);
    }
    CHECK(allocations > STEPS / 3);
    CHECK_EQ(first_bad_step, -1);
    CHECK_EQ(mismatches, 0);

    harness_group("a request longer than every free run grows the heap");
    uint32_t longest = longest_free_run();
    uint32_t top = (uint32_t)malloc((longest + 1) * BLOCK);
    CHECK(top >= base + total_blocks * BLOCK);
    CHECK_EQ(top % BLOCK, 0);
    free((void *)top);
    /* Searches go on from the highest free run, below the top. */
    for (uint32_t b = 0; b < total_blocks; b++)
        if (run_starts_at(b)) search = (long)b;
    long want = model_allocate(longest);
    CHECK(want >= 0);
    if (want >= 0) CHECK_EQ((uint32_t)malloc(longest * BLOCK), base + (uint32_t)want * BLOCK);
    return harness_finish();
}
