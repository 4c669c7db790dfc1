/* Shared by every benchmark: a monotonic clock in seconds, the output line
 * "case-name seconds", a failure exit and a sink that keeps results alive.
 *
 * Only write() and one clock are used, so a benchmark measures the functions
 * it names and not the formatted output of the library under test. Programs
 * built for tessera (bench/run passes -D__TESSERA__) read system_time(), the
 * system's monotonic microsecond clock, which needs no kernel call; the host
 * builds read clock_gettime(CLOCK_MONOTONIC). Both clocks are read only at
 * the start and the end of a case. */
#ifndef BENCH_TIMER_H
#define BENCH_TIMER_H

#include <unistd.h>

#ifdef __TESSERA__
#include <native.h>

static inline double bench_now(void)
{
    return (double)system_time() / 1e6;
}
#else
#include <time.h>

static inline double bench_now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}
#endif

/* Benchmarks add results here so the compiler cannot drop the work. */
static volatile unsigned long bench_sink;

static inline unsigned long bench_text_length(const char *text)
{
    unsigned long length = 0;
    while (text[length] != '\0')
        length++;
    return length;
}

static inline void bench_write_text(int descriptor, const char *text)
{
    write(descriptor, text, bench_text_length(text));
}

/* Prints "case-name seconds" with six decimals (microseconds). */
static inline void bench_report(const char *case_name, double seconds)
{
    char line[160];
    char digits[24];
    unsigned long length = 0;
    unsigned long long micros;
    unsigned long whole;
    int count = 0;
    int place;

    if (seconds < 0)
        seconds = 0;
    micros = (unsigned long long)(seconds * 1e6 + 0.5);
    whole = (unsigned long)(micros / 1000000u);

    while (case_name[length] != '\0' && length < 100) {
        line[length] = case_name[length];
        length++;
    }
    line[length++] = ' ';
    do {
        digits[count++] = (char)('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '.';
    micros %= 1000000u;
    for (place = 5; place >= 0; place--) {
        line[length + place] = (char)('0' + micros % 10);
        micros /= 10;
    }
    length += 6;
    line[length++] = '\n';
    write(1, line, length);
}

/* Times one call of a case function and reports it. */
static inline void bench_run(const char *case_name, void (*body)(void))
{
    double start = bench_now();
    body();
    bench_report(case_name, bench_now() - start);
}

/* Ends the benchmark with a message on standard error; bench/run shows
 * the benchmark as failed for this library. */
static inline void bench_fail(const char *message)
{
    bench_write_text(2, "benchmark failed: ");
    bench_write_text(2, message);
    bench_write_text(2, "\n");
    _exit(1);
}

/* A small deterministic generator so every library sees the same sizes
 * and orders (the libraries' own rand() is not what is measured). */
static unsigned long bench_random_state = 12345;

static inline unsigned long bench_random(void)
{
    bench_random_state = bench_random_state * 1103515245u + 12345u;
    return (bench_random_state >> 8) & 0xFFFFFFu;
}

#endif
