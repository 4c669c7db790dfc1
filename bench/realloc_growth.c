/* One block grown by realloc to several megabytes: in steps of 64 bytes up
 * to 256 KiB, in steps of 4 KiB up to 4 MiB, and by doubling up to 8 MiB.
 * The last byte is written after each step and the first byte is checked,
 * so a realloc that moves the block must carry its contents along. */
#include <stdlib.h>
#include "timer.h"

static void grow(const char *case_name, unsigned long step, unsigned long limit, int doubling, int rounds)
{
    double start = bench_now();
    int round;
    for (round = 0; round < rounds; round++) {
        unsigned long size = doubling ? 16 : step;
        unsigned char *block = malloc(size);
        if (block == NULL)
            bench_fail("malloc returned NULL");
        block[0] = 0x5A;
        while (size < limit) {
            size = doubling ? size * 2 : size + step;
            block = realloc(block, size);
            if (block == NULL)
                bench_fail("realloc returned NULL");
            block[size - 1] = (unsigned char)size;
            if (block[0] != 0x5A)
                bench_fail("realloc lost the block's contents");
        }
        bench_sink += block[size - 1];
        free(block);
    }
    bench_report(case_name, bench_now() - start);
}

int main(void)
{
    grow("step-64-to-256k", 64, 256 * 1024, 0, 20);
    grow("step-4k-to-4m", 4096, 4 * 1024 * 1024, 0, 2);
    grow("double-to-8m", 0, 8 * 1024 * 1024, 1, 40);
    return 0;
}
