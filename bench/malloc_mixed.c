/* A long-running program's heap: 10 000 live blocks of 8 bytes to 64 KiB,
 * one replaced at random 200 000 times. Sizes are spread evenly over the
 * powers of two (so small blocks are the most common, as in real programs)
 * and uniformly within each power. Every block is written at both ends and
 * once in every 4 KiB, as a program that uses its memory would, and its ends
 * are checked when it is freed. bench/run reports the peak memory beside the
 * time: it shows how much of the freed memory each library can reuse. */
#include <stdlib.h>
#include "timer.h"

#define LIVE 10000
#define REPLACEMENTS 200000

static unsigned char *blocks[LIVE];
static unsigned long sizes[LIVE];

static unsigned long random_size(void)
{
    unsigned long shift = 3 + bench_random() % 14; /* 8 .. 64 KiB */
    unsigned long top = 1ul << shift;
    unsigned long size = top / 2 + 1 + bench_random() % (top / 2);
    return size < 8 ? 8 : size;
}

static void fill(int slot)
{
    unsigned long size = random_size();
    unsigned char *block = malloc(size);
    unsigned long offset;
    if (block == NULL)
        bench_fail("malloc returned NULL");
    for (offset = 4096; offset < size; offset += 4096)
        block[offset] = 1;
    block[0] = (unsigned char)slot;
    block[size - 1] = (unsigned char)(slot >> 8);
    blocks[slot] = block;
    sizes[slot] = size;
}

static void release(int slot)
{
    unsigned char *block = blocks[slot];
    if (block[0] != (unsigned char)slot || block[sizes[slot] - 1] != (unsigned char)(slot >> 8))
        bench_fail("a live block was overwritten");
    free(block);
}

static void fill_all(void)
{
    int slot;
    for (slot = 0; slot < LIVE; slot++)
        fill(slot);
}

static void replace_at_random(void)
{
    long round;
    for (round = 0; round < REPLACEMENTS; round++) {
        int slot = (int)(bench_random() % LIVE);
        release(slot);
        fill(slot);
    }
}

static void free_all(void)
{
    int slot;
    for (slot = 0; slot < LIVE; slot++)
        release(slot);
}

int main(void)
{
    bench_run("fill-10000", fill_all);
    bench_run("replace-200000", replace_at_random);
    bench_run("free-10000", free_all);
    return 0;
}
