/* sprintf of integers (decimal, hexadecimal, widths, 64-bit), strings
 * (plain, precision, padding) and doubles (%f, %e, %g with assorted
 * precisions). */
#include <stdio.h>
#include "timer.h"

#define CALLS 200000

/* Both tables are read with index & 255, so every case cycles through the same 256 values. */
static int integers[256];
static double doubles[256];
/* The empty string tests zero-length output under plain, precision and padded %s. */
static const char *words[8] = {
    "a", "stream", "directory", "semaphore", "", "x86", "thread data block", "heap"
};
/* Every call overwrites this one buffer, and only sprintf's returned length is kept. */
static char text[256];

/* The system writes 64-bit integers with the L size; the host libraries with ll. */
#ifdef __TESSERA__
#define LONG_LONG_DECIMAL "%Ld"
#else
#define LONG_LONG_DECIMAL "%lld"
#endif

static void integers_plain(void)
{
    long index;
    for (index = 0; index < CALLS; index++)
        bench_sink += sprintf(text, "%d", integers[index & 255]);
}

static void integers_formatted(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        int value = integers[index & 255];
        /* Masking with 0xFFFF keeps %-6u at most five digits, so it always pads. The long long
           product cannot overflow, since |value| ≤ 2^31 times about 10^6 is far below 2^63. */
        bench_sink += sprintf(text, "%x %08X %-6u %+ld " LONG_LONG_DECIMAL, value, value, (unsigned)value & 0xFFFF,
                              (long)value, (long long)value * 1000003);
    }
}

static void strings(void)
{
    long index;
    for (index = 0; index < CALLS; index++)
        bench_sink += sprintf(text, "%s/%.4s:%12s|%-10s", words[index & 7], words[(index + 1) & 7],
                              words[(index + 2) & 7], words[(index + 3) & 7]);
}

static void doubles_fixed(void)
{
    long index;
    for (index = 0; index < CALLS; index++)
        bench_sink += sprintf(text, "%f %.2f", doubles[index & 255], doubles[(index + 7) & 255]);
}

static void doubles_exponent(void)
{
    long index;
    for (index = 0; index < CALLS; index++)
        bench_sink += sprintf(text, "%e %.10e", doubles[index & 255], doubles[(index + 7) & 255]);
}

static void doubles_general(void)
{
    long index;
    for (index = 0; index < CALLS; index++)
        bench_sink += sprintf(text, "%g %.17g", doubles[index & 255], doubles[(index + 7) & 255]);
}

int main(void)
{
    int index;
    for (index = 0; index < 256; index++) {
        unsigned long pick = bench_random();
        /* A shift of pick % 24 bits spreads the values from full-width numbers down to a few bits,
           so decimal and hexadecimal outputs vary in length. */
        integers[index] = (int)(pick << 8 ^ bench_random()) >> (pick % 24);
        /* index % 3 scales a third of the values by 1e-7, a third by 1 and a third by 1e9, so %f,
           %e and %g meet tiny, ordinary and huge magnitudes. */
        doubles[index] = ((double)(long)(bench_random() - 0x800000) / 4096.0) *
                         (index % 3 == 0 ? 1e-7 : index % 3 == 1 ? 1.0 : 1e9);
    }
    bench_run("int-%d", integers_plain);
    bench_run("int-mixed", integers_formatted);
    bench_run("strings", strings);
    bench_run("double-%f", doubles_fixed);
    bench_run("double-%e", doubles_exponent);
    bench_run("double-%g", doubles_general);
    return 0;
}
