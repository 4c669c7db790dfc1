/* Many small malloc/free pairs: one size freed at once, mixed sizes freed
 * at once, and mixed sizes kept alive in a ring of 64 blocks so that each
 * allocation reuses space that other sizes left behind. */
#include <stdlib.h>
#include "timer.h"

#define PAIRS 1000000
#define RING 64

static unsigned char mixed_sizes[4096];

static void touch(unsigned char *block, unsigned long size)
{
    if (block == NULL)
        bench_fail("malloc returned NULL");
    block[0] = (unsigned char)size;
    block[size - 1] = (unsigned char)size;
}

static void pairs_fixed(void)
{
    long index;
    for (index = 0; index < PAIRS; index++) {
        unsigned char *block = malloc(16);
        touch(block, 16);
        bench_sink += block[0];
        free(block);
    }
}

static void pairs_mixed(void)
{
    long index;
    for (index = 0; index < PAIRS; index++) {
        unsigned long size = 8u * mixed_sizes[index & 4095];
        unsigned char *block = malloc(size);
        touch(block, size);
        bench_sink += block[0];
        free(block);
    }
}

static void ring_mixed(void)
{
    unsigned char *ring[RING] = { 0 };
    long index;
    int slot;
    for (index = 0; index < PAIRS; index++) {
        unsigned long size = 8u * mixed_sizes[index & 4095];
        slot = (int)(index % RING);
        free(ring[slot]);
        ring[slot] = malloc(size);
        touch(ring[slot], size);
    }
    for (slot = 0; slot < RING; slot++)
        free(ring[slot]);
}

int main(void)
{
    int index;
    /* sizes 8..512 bytes in steps of 8, small ones more frequent */
    for (index = 0; index < 4096; index++) {
        unsigned long pick = bench_random();
        mixed_sizes[index] = (unsigned char)((pick & 3) == 0 ? 1 + (pick >> 2) % 64 : 1 + (pick >> 2) % 8);
    }
    bench_run("pairs-16", pairs_fixed);
    bench_run("pairs-8-512", pairs_mixed);
    bench_run("ring64-8-512", ring_mixed);
    return 0;
}
