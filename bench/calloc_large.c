/* calloc of large blocks (64 KiB, 1 MiB, 16 MiB): each block is checked to
 * be zero on one byte per page, then dirtied and freed, so the next calloc
 * of the same size must clear memory that the library may hand out again. */
#include <stdlib.h>
#include "timer.h"

#define PAGE 4096

static void calloc_case(const char *case_name, unsigned long size, int count)
{
    double start = bench_now();
    int round;
    for (round = 0; round < count; round++) {
        unsigned char *block = calloc(size / 64, 64);
        unsigned long offset;
        if (block == NULL)
            bench_fail("calloc returned NULL");
        for (offset = 0; offset < size; offset += PAGE) {
            if (block[offset] != 0)
                bench_fail("calloc returned memory that is not zero");
            block[offset] = 0xA5;
        }
        if (block[size - 1] != 0)
            bench_fail("calloc returned memory that is not zero");
        block[size - 1] = 0xA5;
        free(block);
    }
    bench_report(case_name, bench_now() - start);
}

int main(void)
{
    calloc_case("calloc-64k", 64 * 1024, 2000);
    calloc_case("calloc-1m", 1024 * 1024, 200);
    calloc_case("calloc-16m", 16 * 1024 * 1024, 12);
    return 0;
}
