/* Reading an 8 MiB file through a stream: a getc loop (once), fgets of
 * 40-byte lines (4 times) and fread of 4 KiB blocks (8 times). The file is
 * made with write() first, outside the timing. */
#include <stdio.h>
#include <fcntl.h>
#include <unistd.h>
#include "timer.h"

/* 8 MiB is 2048 writes of the 4096-byte block. */
#define TOTAL (8L * 1024 * 1024)
#define FILE_NAME "bench-stream-read.tmp"

/* make_file fills this buffer and read_blocks later reuses it as its read buffer. */
static char block[4096];

static void make_file(void)
{
    int descriptor = open(FILE_NAME, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    long written;
    unsigned index;
    if (descriptor < 0)
        bench_fail("cannot create " FILE_NAME);
    for (index = 0; index < sizeof block; index++)
        block[index] = (index % 40 == 39) ? '\n' : (char)('a' + index % 26);
    for (written = 0; written < TOTAL; written += sizeof block)
        if (write(descriptor, block, sizeof block) != (long)sizeof block)
            bench_fail("cannot write " FILE_NAME);
    close(descriptor);
}

static FILE *open_stream(void)
{
    FILE *stream = fopen(FILE_NAME, "r");
    if (stream == NULL)
        bench_fail("cannot open " FILE_NAME);
    return stream;
}

static void check_total(long total)
{
    /* Each of the three readers must deliver exactly TOTAL bytes, which shows that no byte was
       lost or repeated. */
    if (total != TOTAL)
        bench_fail("the stream did not deliver the whole file");
}

static void read_getc(void)
{
    FILE *stream = open_stream();
    long total = 0;
    int character;
    while ((character = getc(stream)) != EOF) {
        bench_sink += (unsigned)character;
        total++;
    }
    fclose(stream);
    check_total(total);
}

static void read_fgets(void)
{
    int round;
    for (round = 0; round < 4; round++) {
        FILE *stream = open_stream();
        /* 128 bytes holds a whole 40-byte line, so each fgets returns one line, and then the final
           8-byte tail. */
        char line[128];
        long total = 0;
        while (fgets(line, sizeof line, stream) != NULL) {
            long length = 0;
            while (line[length] != '\0')
                length++;
            total += length;
        }
        fclose(stream);
        check_total(total);
    }
}

static void read_blocks(void)
{
    int round;
    for (round = 0; round < 8; round++) {
        FILE *stream = open_stream();
        long total = 0;
        size_t count;
        /* Reading stops at the first zero count, which comes after 2048 full blocks. */
        while ((count = fread(block, 1, sizeof block, stream)) > 0)
            total += (long)count;
        fclose(stream);
        check_total(total);
    }
}

int main(void)
{
    make_file();
    bench_run("getc-8m", read_getc);
    bench_run("fgets-8m-x4", read_fgets);
    bench_run("fread-4k-8m-x8", read_blocks);
    /* The file is removed only after all three cases, because each of them reads it. */
    unlink(FILE_NAME);
    return 0;
}
