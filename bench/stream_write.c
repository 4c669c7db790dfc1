/* Throughput of writing a file through a fully buffered stream (setvbuf
 * with an 8 KiB buffer): putc byte by byte (8 MiB), fputs of 40-byte lines
 * and fwrite of 16-byte records (32 MiB each), fwrite of 4 KiB blocks
 * (64 MiB). The time includes fopen and the final fclose. */
#include <stdio.h>
#include <unistd.h>
#include "timer.h"

#define MIB (1024L * 1024)
#define FILE_NAME "bench-stream-write.tmp"

static char block[4096];
static const char line[] = "a line of text for the stream bench 0\n"; /* 39 bytes + NUL */

static FILE *open_stream(void)
{
    FILE *stream = fopen(FILE_NAME, "w");
    if (stream == NULL)
        bench_fail("cannot create " FILE_NAME);
    if (setvbuf(stream, NULL, _IOFBF, 8192) != 0)
        bench_fail("setvbuf failed");
    return stream;
}

static void close_stream(FILE *stream)
{
    if (fclose(stream) != 0)
        bench_fail("fclose failed");
}

static void write_putc(void)
{
    FILE *stream = open_stream();
    long index;
    for (index = 0; index < 8 * MIB; index++)
        putc('a' + (int)(index & 15), stream);
    close_stream(stream);
}

static void write_fputs(void)
{
    FILE *stream = open_stream();
    long written;
    for (written = 0; written < 32 * MIB; written += sizeof line - 1)
        fputs(line, stream);
    close_stream(stream);
}

static void write_records(void)
{
    FILE *stream = open_stream();
    long written;
    for (written = 0; written < 32 * MIB; written += 16)
        fwrite(block + (written & 1023), 16, 1, stream);
    close_stream(stream);
}

static void write_blocks(void)
{
    FILE *stream = open_stream();
    long written;
    for (written = 0; written < 64 * MIB; written += sizeof block)
        fwrite(block, 1, sizeof block, stream);
    close_stream(stream);
}

int main(void)
{
    unsigned index;
    for (index = 0; index < sizeof block; index++)
        block[index] = (char)('a' + index % 26);
    bench_run("putc-8m", write_putc);
    bench_run("fputs-32m", write_fputs);
    bench_run("fwrite-16-32m", write_records);
    bench_run("fwrite-4k-64m", write_blocks);
    unlink(FILE_NAME);
    return 0;
}
