/* qsort of ints: random orders of 100 000 (5 rounds) and 1 000 000
 * elements, and an already sorted million. The arrays are static so the benchmark runs on a
 * library without malloc. */
#include <stdlib.h>
#include "timer.h"

#define MOST 1000000

static int source[MOST];
static int work[MOST];

static int compare_ints(const void *left, const void *right)
{
    int a = *(const int *)left;
    int b = *(const int *)right;
    return (a > b) - (a < b);
}

static void check_sorted(int count)
{
    int index;
    for (index = 1; index < count; index++)
        if (work[index - 1] > work[index])
            bench_fail("qsort left the array out of order");
}

static void sort_case(const char *case_name, int count, int rounds)
{
    double total = 0;
    int round;
    int index;

    for (round = 0; round < rounds; round++) {
        double start;
        for (index = 0; index < count; index++)
            work[index] = source[index];
        start = bench_now();
        qsort(work, count, sizeof work[0], compare_ints);
        total += bench_now() - start;
        check_sorted(count);
    }
    bench_report(case_name, total);
}

int main(void)
{
    int index;

    for (index = 0; index < MOST; index++)
        source[index] = (int)bench_random() - 0x800000;
    sort_case("random-1e5", 100000, 5);
    sort_case("random-1e6", 1000000, 1);

    for (index = 0; index < MOST; index++)
        source[index] = index;
    sort_case("sorted-1e6", 1000000, 1);
    return 0;
}
