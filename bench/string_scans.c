/* The scanning and copying string functions that memory_functions leaves
 * out: strchr and memchr for a byte that is not there, strrchr, strcpy,
 * strncpy (source as long as the limit) and strncmp of equal strings, over
 * 16 bytes, 4 KiB and 64 KiB. Each case handles about 64 MiB (at most
 * 2 million calls). */
#include <string.h>
#include "timer.h"

#define LARGEST (64L * 1024)
#define BYTES_PER_CASE (64L * 1024 * 1024)
#define MOST_CALLS 2000000L

static char source[LARGEST + 64] __attribute__((aligned(64)));
static char target[LARGEST + 64] __attribute__((aligned(64)));

static const long sizes[] = { 16, 4096, LARGEST };
static const char *const size_names[] = { "16", "4k", "64k" };

enum function { FIND_CHAR, FIND_BYTE, FIND_LAST, COPY, COPY_BOUNDED, COMPARE_BOUNDED };
static const char *const function_names[] = { "strchr", "memchr", "strrchr", "strcpy", "strncpy", "strncmp" };

static long calls_for(long size)
{
    long calls = BYTES_PER_CASE / size;
    return calls > MOST_CALLS ? MOST_CALLS : calls;
}

/* size-1 letters and a NUL, in both buffers; '#' occurs nowhere. */
static void prepare(long size)
{
    long index;
    for (index = 0; index < size - 1; index++)
        source[index] = target[index] = (char)('a' + index % 23);
    source[size - 1] = target[size - 1] = 0;
}

static void run_case(enum function function, int size_index)
{
    long size = sizes[size_index];
    long calls = calls_for(size);
    char case_name[32];
    double start;
    long call;

    strcpy(case_name, function_names[function]);
    strcat(case_name, "-");
    strcat(case_name, size_names[size_index]);
    prepare(size);
    start = bench_now();
    switch (function) {
    case FIND_CHAR:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strchr(source, '#');
        break;
    case FIND_BYTE:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)memchr(source, '#', (size_t)size);
        break;
    case FIND_LAST:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strrchr(source, 'a');
        break;
    case COPY:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strcpy(target, source);
        break;
    case COPY_BOUNDED:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strncpy(target, source, (size_t)size);
        break;
    case COMPARE_BOUNDED:
        for (call = 0; call < calls; call++)
            bench_sink += (unsigned long)strncmp(source, target, (size_t)size);
        break;
    }
    bench_report(case_name, bench_now() - start);
}

int main(void)
{
    int function;
    int size_index;
    for (function = FIND_CHAR; function <= COMPARE_BOUNDED; function++)
        for (size_index = 0; size_index < (int)(sizeof sizes / sizeof sizes[0]); size_index++)
            run_case((enum function)function, size_index);
    return 0;
}
