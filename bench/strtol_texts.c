/* strtol and strtoul over decimal, hexadecimal and prefixed texts of assorted
 * lengths, and atoi. One text in 16 is out of range for strtol and atoi,
 * which then store errno; strtol-10-in-range leaves it out. */
#include <stdlib.h>
#include "timer.h"

#define CALLS 500000

static const char *const texts[16] = {
    "0", "7", "-42", "12345", "2147483647", "-2147483648", "  99 bottles", "1000000",
    "0x7fff", "017", "314159", "-1", "65535", "+8080", "4294967295", "31",
};

static void decimal(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        char *end;
        bench_sink += (unsigned long)strtol(texts[index & 15], &end, 10) + (unsigned long)(end - texts[index & 15]);
    }
}

/* The same texts less the one out of range, so no call stores errno. */
static void decimal_in_range(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        const char *text = texts[index & 15];
        if (text[0] == '4' && text[1] == '2') text = "429496729";
        bench_sink += (unsigned long)strtol(text, NULL, 10);
    }
}

static void any_base(void)
{
    long index;
    for (index = 0; index < CALLS; index++) bench_sink += strtoul(texts[index & 15], NULL, 0);
}

static void hexadecimal(void)
{
    static const char *const hex[4] = {"deadbeef", "0x1F", "ffff", "7fffffff"};
    long index;
    for (index = 0; index < CALLS; index++) bench_sink += strtoul(hex[index & 3], NULL, 16);
}

static void ascii_to_int(void)
{
    long index;
    for (index = 0; index < CALLS; index++) bench_sink += (unsigned long)atoi(texts[index & 15]);
}

int main(void)
{
    bench_run("strtol-10", decimal);
    bench_run("strtol-10-in-range", decimal_in_range);
    bench_run("strtoul-0", any_base);
    bench_run("strtoul-16", hexadecimal);
    bench_run("atoi", ascii_to_int);
    return 0;
}
