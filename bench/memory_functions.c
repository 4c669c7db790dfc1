/* memcpy, memset, strlen, strcmp and memcmp over sizes from 8 bytes to
 * 1 MiB. Each case handles about 256 MiB (at most 4 million calls). The
 * strings and blocks compared are equal, so every byte is looked at. The
 * buffers are static so the benchmark runs on a library without malloc. */
#include <string.h>
#include "timer.h"

#define LARGEST (1024L * 1024)
#define BYTES_PER_CASE (256L * 1024 * 1024)
#define MOST_CALLS 4000000L

static unsigned char source[LARGEST] __attribute__((aligned(64)));
static unsigned char target[LARGEST] __attribute__((aligned(64)));

static const long sizes[] = { 8, 64, 512, 4096, 65536, LARGEST };
static const char *const size_names[] = { "8", "64", "512", "4k", "64k", "1m" };

enum function { COPY, SET, LENGTH, COMPARE_STRINGS, COMPARE_MEMORY };
static const char *const function_names[] = { "memcpy", "memset", "strlen", "strcmp", "memcmp" };

static long calls_for(long size)
{
    long calls = BYTES_PER_CASE / size;
    return calls > MOST_CALLS ? MOST_CALLS : calls;
}

/* Both buffers hold the same size-1 letters and a NUL at size-1. */
static void prepare(long size)
{
    long index;
    for (index = 0; index < size - 1; index++)
        source[index] = target[index] = (unsigned char)('a' + index % 23);
    source[size - 1] = target[size - 1] = 0;
}

static void run_case(enum function function, int size_index)
{
    long size = sizes[size_index];
    long calls = calls_for(size);
    char case_name[32];
    char *name_end = case_name;
    const char *part;
    double start;
    long call;

    for (part = function_names[function]; *part != '\0'; part++)
        *name_end++ = *part;
    *name_end++ = '-';
    for (part = size_names[size_index]; *part != '\0'; part++)
        *name_end++ = *part;
    *name_end = '\0';

    prepare(size);
    start = bench_now();
    switch (function) {
    case COPY:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)memcpy(target, source, size);
        break;
    case SET:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)memset(target, (int)(call & 127), size);
        break;
    case LENGTH:
        for (call = 0; call < calls; call++)
            bench_sink += strlen((const char *)source);
        break;
    case COMPARE_STRINGS:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strcmp((const char *)source, (const char *)target);
        break;
    case COMPARE_MEMORY:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)memcmp(source, target, size);
        break;
    }
    bench_report(case_name, bench_now() - start);
}

int main(void)
{
    int function;
    int size_index;
    for (function = COPY; function <= COMPARE_MEMORY; function++)
        for (size_index = 0; size_index < (int)(sizeof sizes / sizeof sizes[0]); size_index++)
            run_case((enum function)function, size_index);
    return 0;
}
