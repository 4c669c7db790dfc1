/* The standard streams on files, as programs use them in pipelines: fputs of
 * 40-byte lines to the unbuffered standard error (20 000 lines), and a copy
 * of standard input to standard output with fread/fwrite, as compressors
 * do it, in 64 KiB blocks over 32 MiB and in 5000-byte blocks over 16 MiB.
 * The descriptors 0, 1 and 2 are moved onto files for the cases (dup2) and
 * put back before each report. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include "timer.h"

#define MIB (1024L * 1024)
#define INPUT_NAME "bench-console-in.tmp"
#define OUTPUT_NAME "bench-console-out.tmp"
#define LINES 20000

static char block[64 * 1024];
static const char line[] = "a line of text for the stream bench 0\n"; /* 39 bytes + NUL */
static int saved_output;

static int open_file(const char *name, int flags)
{
    int descriptor = open(name, flags, 0644);
    if (descriptor < 0)
        bench_fail("cannot open a scratch file");
    return descriptor;
}

static void make_input(long size)
{
    int descriptor = open_file(INPUT_NAME, O_WRONLY | O_CREAT | O_TRUNC);
    long written;
    for (written = 0; written < size; written += sizeof block)
        if (write(descriptor, block, sizeof block) != (long)sizeof block)
            bench_fail("cannot write the input");
    close(descriptor);
}

/* Moves a new file onto `target` (0, 1 or 2). */
static void redirect(int target, const char *name, int flags)
{
    int descriptor = open_file(name, flags);
    if (dup2(descriptor, target) < 0)
        bench_fail("dup2 failed");
    close(descriptor);
}

static long output_size(void)
{
    struct stat status;
    if (stat(OUTPUT_NAME, &status) != 0)
        bench_fail("cannot stat the output");
    return (long)status.st_size;
}

static void fputs_unbuffered(void)
{
    double start;
    int line_index;
    redirect(2, OUTPUT_NAME, O_WRONLY | O_CREAT | O_TRUNC);
    start = bench_now();
    for (line_index = 0; line_index < LINES; line_index++)
        if (fputs(line, stderr) == EOF)
            bench_fail("fputs failed");
    bench_report("fputs-unbuffered-stderr", bench_now() - start);
    if (output_size() != LINES * (long)(sizeof line - 1))
        bench_fail("the output has the wrong size");
}

static void copy(const char *case_name, size_t chunk, long size)
{
    double start, seconds;
    size_t got;
    long copied = 0;
    make_input(size);
    redirect(0, INPUT_NAME, O_RDONLY);
    redirect(1, OUTPUT_NAME, O_WRONLY | O_CREAT | O_TRUNC);
    clearerr(stdin);
    start = bench_now();
    while ((got = fread(block, 1, chunk, stdin)) > 0) {
        if (fwrite(block, 1, got, stdout) != got)
            bench_fail("fwrite failed");
        copied += (long)got;
    }
    if (fflush(stdout) != 0)
        bench_fail("fflush failed");
    seconds = bench_now() - start;
    dup2(saved_output, 1);
    bench_report(case_name, seconds);
    if (copied != size || output_size() != size)
        bench_fail("the copy has the wrong size");
}

int main(void)
{
    unsigned index;
    for (index = 0; index < sizeof block; index++)
        block[index] = (char)('a' + index % 26);
    saved_output = dup(1);
    fputs_unbuffered();
    copy("copy-fread-fwrite-64k", sizeof block, 32 * MIB);
    copy("copy-fread-fwrite-5000", 5000, 16 * MIB);
    unlink(INPUT_NAME);
    unlink(OUTPUT_NAME);
    return 0;
}
