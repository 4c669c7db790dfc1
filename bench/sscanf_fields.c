/* sscanf of lines of mixed fields: a record with a name, integers, a
 * hexadecimal word, a double and a quoted part read with a scanset. */
#include <stdio.h>
#include "timer.h"

#define CALLS 100000

static const char *const lines[4] = {
    "alpha 42 -17 0x1f3a 3.25 [north]",
    "beta 1000000 7 0xdeadbeef -0.125 [south-east]",
    "gamma 3 2147483647 0x0 6.02e23 [up]",
    "delta -99 0 0xffff 1e-5 [a b c]",
};

static void mixed_line(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        char name[32], place[32];
        int first, second;
        unsigned word;
        double value;
        bench_sink += (unsigned long)sscanf(lines[index & 3], "%31s %d %d %x %lf [%31[^]]]", name, &first,
                                            &second, &word, &value, place);
        bench_sink += (unsigned long)first + word;
    }
}

static void integers_only(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        int a, b, c;
        bench_sink += (unsigned long)sscanf("12 345 6789", "%d %d %d", &a, &b, &c) + (unsigned long)(a + b + c);
    }
}

int main(void)
{
    bench_run("mixed-line", mixed_line);
    bench_run("three-ints", integers_only);
    return 0;
}
