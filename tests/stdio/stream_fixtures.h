/* Fixtures of the stream tests: scratch files, file streams made in free
 * slots of the stream table, streams whose callbacks are the test's own,
 * and the kernel's trace of transfer calls. */
#ifndef STDIO_STREAM_FIXTURES_H
#define STDIO_STREAM_FIXTURES_H

#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { CALL_CLOSE = 1, CALL_READ = 2, CALL_WRITE = 3 };
enum { KIND_FILE = 1, KIND_CONSOLE = 2, KIND_STRING = 3 };
enum { ACCESS_READ = 1, ACCESS_WRITE = 2 };
/* The code the seam makes a failing write answer. */
#define FORCED_ERROR ENOSPC

/* ---- scratch files: /tmp/tessera-stdio-<team>-<n>, removed at the end. */

#define SCRATCH_CAPACITY 32
static char scratch_names[SCRATCH_CAPACITY][64];
static int scratch_count;

static int scratch_file(const char *content)
{
    if (scratch_count == SCRATCH_CAPACITY)
        return -1;
    char *name = scratch_names[scratch_count];
    sprintf(name, "/tmp/tessera-stdio-%d-%c", (int)getpid(), (char)('a' + scratch_count));
    scratch_count++;
    int fd = open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (content && *content)
        write(fd, content, strlen(content));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

static void remove_scratch_files(void)
{
    for (int i = 0; i < scratch_count; i++)
        unlink(scratch_names[i]);
}

/* The whole file, terminated, whatever the descriptor's position. */
static const char *file_text(int fd)
{
    static char text[8192];
    ssize_t length = read_pos(fd, 0, text, sizeof text - 1);
    text[length > 0 ? length : 0] = 0;
    return text;
}

/* ---- streams in free slots of the table */

static int test_close_calls;
static int test_close(int descriptor)
{
    test_close_calls++;
    return close(descriptor) == 0 ? 0 : 1;
}

/* A file stream on fd, set up as the stream layer sets up its own: the
 * descriptor callbacks (those of the standard streams), full buffering on
 * `buffer` of `size` bytes (or none when size is 0), direction neutral. */
static FILE *file_stream(int fd, int access, int binary, char *buffer, size_t size)
{
    FILE *stream = NULL;
    for (int i = 3; i < FOPEN_MAX && !stream; i++)
        if (_files[i].stream_kind == 0)
            stream = &_files[i];
    memset(stream, 0, sizeof *stream);
    stream->descriptor = fd;
    stream->access = (unsigned char)access;
    stream->stream_kind = KIND_FILE;
    stream->is_binary = (unsigned char)binary;
    stream->seek_fn = stdin->seek_fn;
    stream->read_fn = stdin->read_fn;
    stream->write_fn = stdin->write_fn;
    stream->close_fn = test_close;
    if (size)
        setvbuf(stream, buffer, _IOFBF, size);
    else
        setvbuf(stream, NULL, _IONBF, 0);
    return stream;
}

/* Bytes written into the window and not yet drained (writing). */
static unsigned window_bytes(const FILE *stream)
{
    return (unsigned)(stream->buf_next - stream->buf_base);
}

/* ---- the kernel's trace */

static struct SeamTraceEntry trace[SEAM_TRACE_DEPTH];
static int trace_count;

static void read_trace(void)
{
    trace_count = kernel_seam(SEAM_TRACE, (uint32_t)trace, SEAM_TRACE_DEPTH, 0);
}

/* The count argument of the n-th (from 0) call of `number` in the trace,
 * or -1. */
static int traced_count(uint32_t number, int nth)
{
    for (int i = 0; i < trace_count; i++)
        if (trace[i].number == number && nth-- == 0)
            return (int)trace[i].arguments[2];
    return -1;
}

/* The index in the trace of the first call of `number`, or -1. */
static int traced_position(uint32_t number)
{
    for (int i = 0; i < trace_count; i++)
        if (trace[i].number == number)
            return i;
    return -1;
}

#endif
