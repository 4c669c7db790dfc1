/* Stream records and buffering, observed where it matters: which writes
 * reach the descriptor, when, and with what. The standard streams are
 * pointed at scratch files for a while (their descriptor field) so that the
 * harness keeps its own output. */
#include "stream_fixtures.h"
#include <stdlib.h>

static void standard_streams(void)
{
    static const struct {
        int descriptor, access, buffering;
    } expected[3] = {{0, ACCESS_READ, _IOLBF}, {1, ACCESS_WRITE, _IOLBF}, {2, ACCESS_WRITE, _IONBF}};
    harness_group("the stream table");
    CHECK_EQ(sizeof(FILE), 80);
    CHECK(stdin == &_files[0] && stdout == &_files[1] && stderr == &_files[2]);
    for (int i = 0; i < 3; i++) {
        FILE *stream = &_files[i];
        CHECK_EQ(stream->descriptor, expected[i].descriptor);
        CHECK_EQ(stream->access, expected[i].access);
        CHECK_EQ(stream->buffering, expected[i].buffering);
        CHECK_EQ(stream->stream_kind, KIND_CONSOLE);
        CHECK_EQ(stream->buf_capacity, 256);
        CHECK(stream->buf_next == stream->buf_base && stream->buf_base != &stream->spare_byte);
        CHECK_EQ(stream->buf_left, 0);
        CHECK_EQ(stream->owns_buffer, 0);
        CHECK(stream->read_fn && stream->write_fn && stream->seek_fn && stream->close_fn);
        CHECK_EQ(fileno(stream), expected[i].descriptor);
    }
    for (int i = 3; i < FOPEN_MAX; i++)
        CHECK_EQ(_files[i].stream_kind, 0);
}

/* The end-to-end example: "%5.2f\n" on a line-buffered stdout goes
 * out in one write at the newline. */
static void line_buffered_stdout(void)
{
    harness_group("line-buffered stdout");
    int fd = scratch_file("");
    stdout->descriptor = fd;

    seam_reset();
    CHECK_EQ(fputs("ab\ncd", stdout), 0);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 3);
    CHECK_TEXT(file_text(fd), "ab\n");
    CHECK_EQ(fflush(stdout), 0);
    CHECK_EQ(seam_count(CALL_WRITE), 2);
    CHECK_TEXT(file_text(fd), "ab\ncd");

    seam_reset();
    CHECK_EQ(printf("%5.2f\n", 3.14159), 6);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 6);
    CHECK_TEXT(file_text(fd), "ab\ncd 3.14\n");

    /* A block write with newlines drains after the last of them. */
    seam_reset();
    CHECK_EQ(fwrite("1\n2\n3", 1, 5, stdout), 5);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 4);
    CHECK_EQ(stdout->buf_left, 0);
    fflush(stdout);
    CHECK_TEXT(file_text(fd), "ab\ncd 3.14\n1\n2\n3");

    /* More than the 256-byte buffer: after what the buffer holds, the block
     * goes straight from the caller's memory in one write. */
    static char block[600];
    memset(block, 'w', sizeof block);
    CHECK_EQ(fputs("held", stdout), 0);
    seam_reset();
    CHECK_EQ(fwrite(block, 1, sizeof block, stdout), sizeof block);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 2);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 4);
    CHECK_EQ(traced_count(CALL_WRITE, 1), 600);
    CHECK(trace[traced_position(CALL_WRITE) + 1].arguments[1] == (uint32_t)block);
    CHECK_EQ(window_bytes(stdout), 0);
    CHECK_EQ(strlen(file_text(fd)), 16 + 604);
    fflush(stdout);
    stdout->descriptor = 1;
}

static void unbuffered_stderr(void)
{
    harness_group("unbuffered stderr");
    int fd = scratch_file("");
    stderr->descriptor = fd;

    seam_reset();
    putc('x', stderr);
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    fputc('y', stderr);
    CHECK_EQ(seam_count(CALL_WRITE), 2);
    CHECK_EQ(stderr->buf_left, 0);

    /* A block goes out in one write, straight from the caller's memory, and
     * so does a string. */
    static char block[1000];
    memset(block, 'e', sizeof block);
    seam_reset();
    CHECK_EQ(fwrite(block, 1, sizeof block, stderr), sizeof block);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 1000);
    CHECK_EQ(strlen(file_text(fd)), 1002);
    seam_reset();
    CHECK_EQ(fputs("one write\n", stderr), 0);
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(strlen(file_text(fd)), 1012);

    CHECK_EQ(fprintf(stderr, "%s=%d", "n", 5), 3);
    CHECK_EQ(strlen(file_text(fd)), 1015);
    /* Padding goes out in runs, not a write per fill character. */
    seam_reset();
    CHECK_EQ(fprintf(stderr, "%300d", 1), 300);
    CHECK(seam_count(CALL_WRITE) <= 6);
    CHECK_EQ(strlen(file_text(fd)), 1315);
    stderr->descriptor = 2;
}

/* A prompt without a newline appears before the program waits for input. */
static void prompt_before_read(void)
{
    harness_group("output flushed before line-buffered input");
    int out = scratch_file("");
    int in = scratch_file("yes\n");
    stdout->descriptor = out;
    stdin->descriptor = in;

    seam_reset();
    printf("name? ");
    CHECK_EQ(seam_count(CALL_WRITE), 0);
    CHECK_EQ(getchar(), 'y');
    read_trace();
    CHECK(traced_position(CALL_WRITE) >= 0 && traced_position(CALL_WRITE) < traced_position(CALL_READ));
    CHECK_TEXT(file_text(out), "name? ");

    /* The rest of the line comes from the buffer, without reading again. */
    seam_reset();
    CHECK_EQ(getchar(), 'e');
    CHECK_EQ(getchar(), 's');
    CHECK_EQ(getchar(), '\n');
    CHECK_EQ(seam_count(CALL_READ), 0);
    CHECK_EQ(getchar(), EOF);
    CHECK(feof(stdin));
    CHECK_EQ(stdin->direction, 0);

    clearerr(stdin);
    fflush(stdin);
    stdin->descriptor = 0;
    stdout->descriptor = 1;
}

/* Full buffering: nothing reaches the file until the window is used up; on
 * a 512-multiple buffer the window ends at the file's next 512-byte
 * boundary. */
static void fully_buffered_file(void)
{
    static char small[16], aligned[1024];
    harness_group("fully buffered file streams");
    int fd = scratch_file("");
    FILE *stream = file_stream(fd, ACCESS_WRITE, 0, small, sizeof small);
    CHECK_EQ(stream->align_mask, 0);

    seam_reset();
    for (int i = 0; i < 15; i++)
        putc('a' + i, stream);
    CHECK_EQ(seam_count(CALL_WRITE), 0);
    /* The first byte went through the slow path; the others were inline. */
    CHECK_EQ(stream->buf_left, 1);
    fputs("pqrs", stream);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 16);
    CHECK_EQ(fflush(stream), 0);
    CHECK_TEXT(file_text(fd), "abcdefghijklmnopqrs");
    CHECK_EQ(stream->file_offset, 19);
    CHECK_EQ(fclose(stream), 0);

    fd = scratch_file("");
    stream = file_stream(dup(fd), ACCESS_WRITE, 0, aligned, sizeof aligned);
    CHECK_EQ(stream->align_mask, 511);
    static char block[2000];
    memset(block, 'b', sizeof block);
    fwrite(block, 1, 100, stream);
    fflush(stream);
    seam_reset();
    /* At file offset 100 the window holds 924 bytes, up to offset 1024. */
    putc('c', stream);
    CHECK_EQ(stream->buf_left, 923);
    for (int i = 0; i < 923; i++)
        putc('c', stream);
    CHECK_EQ(seam_count(CALL_WRITE), 0);
    putc('d', stream);
    read_trace();
    CHECK_EQ(traced_count(CALL_WRITE, 0), 924);
    CHECK_EQ(stream->window_offset, 1024);
    CHECK_EQ(stream->buf_left, 1023);
    CHECK_EQ(fclose(stream), 0);
    CHECK_EQ(strlen(file_text(fd)), 1025);
}

static void line_buffering_on_the_spare_byte(void)
{
    harness_group("setlinebuf");
    int fd = scratch_file("");
    FILE *stream = file_stream(fd, ACCESS_WRITE, 0, NULL, 0);
    CHECK_EQ(setlinebuf(stream), 0);
    CHECK(stream->buf_base == &stream->spare_byte && stream->buf_capacity == 1);
    seam_reset();
    putc('a', stream);
    CHECK_EQ(seam_count(CALL_WRITE), 0);
    putc('b', stream);
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_TEXT(file_text(fd), "a");
    putc('\n', stream);
    CHECK_EQ(seam_count(CALL_WRITE), 3);
    CHECK_TEXT(file_text(fd), "ab\n");
    CHECK_EQ(fclose(stream), 0);

    /* Unbuffered on the spare byte: one write per byte put, one per block. */
    fd = scratch_file("");
    stream = file_stream(fd, ACCESS_WRITE, 0, NULL, 0);
    seam_reset();
    CHECK_EQ(fwrite("12345", 1, 5, stream), 5);
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_TEXT(file_text(fd), "12345");
    CHECK_EQ(fclose(stream), 0);
}

static void setvbuf_rules(void)
{
    static char buffer[64], data[4096];
    harness_group("setvbuf and its family");
    int fd = scratch_file("0123456789");
    FILE *stream = file_stream(fd, ACCESS_READ | ACCESS_WRITE, 0, buffer, sizeof buffer);

    CHECK_EQ(setvbuf(stream, buffer, 3, 8), -1);
    CHECK_EQ(setvbuf(stream, buffer, -1, 8), -1);
    CHECK_EQ(setvbuf(NULL, buffer, _IOFBF, 8), -1);

    /* Only between phases. */
    CHECK_EQ(getc(stream), '0');
    CHECK_EQ(setvbuf(stream, buffer, _IOFBF, 32), -1);
    CHECK_EQ(stream->buf_capacity, 64);
    CHECK_EQ(fflush(stream), 0);
    CHECK_EQ(setvbuf(stream, buffer, _IOFBF, 32), 0);
    CHECK_EQ(stream->buf_capacity, 32);

    /* A buffer of the library's own; a 512-multiple aligns the windows. */
    CHECK_EQ(setvbuf(stream, NULL, _IOFBF, 100), 0);
    CHECK(stream->owns_buffer == 1 && stream->buf_capacity == 100 && stream->align_mask == 0);
    CHECK_EQ(setvbuf(stream, NULL, _IOLBF, 1024), 0);
    CHECK(stream->owns_buffer == 1 && stream->buffering == _IOLBF && stream->align_mask == 511);
    /* A request the heap cannot meet leaves the stream on its spare byte. */
    CHECK_EQ(setvbuf(stream, NULL, _IOFBF, 0xFFFFFF00u), -1);
    CHECK(stream->owns_buffer == 0 && stream->buf_base == &stream->spare_byte && stream->buffering == _IOFBF);

    setbuf(stream, data);
    CHECK(stream->buf_base == (unsigned char *)data && stream->buf_capacity == 4096 && stream->buffering == _IOFBF);
    setbuf(stream, NULL);
    CHECK(stream->buffering == _IONBF && stream->buf_base == &stream->spare_byte && stream->buf_capacity == 1);
    CHECK_EQ(setbuffer(stream, buffer, 48), 0);
    CHECK(stream->buf_capacity == 48 && stream->buffering == _IOFBF);
    CHECK_EQ(setbuffer(stream, NULL, 48), 0);
    CHECK_EQ(stream->buffering, _IONBF);

    /* Mode 0 flushes pending output first, so it may follow writing. (The
     * flush above moved the file back to just after the '0' read.) */
    setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    fputs("xyz", stream);
    CHECK_EQ(setvbuf(stream, NULL, _IOLBF, 0), -1);
    CHECK_EQ(setvbuf(stream, NULL, _IONBF, 0), 0);
    CHECK_TEXT(file_text(fd), "0xyz456789");
    CHECK_EQ(fclose(stream), 0);

    /* A closed slot takes no buffer. */
    CHECK_EQ(setvbuf(stream, buffer, _IOFBF, 8), -1);
}

static void flushing(void)
{
    static char buffer_a[32], buffer_b[32];
    harness_group("fflush");
    int fd = scratch_file("hello world");
    FILE *reader = file_stream(fd, ACCESS_READ, 0, buffer_a, sizeof buffer_a);
    CHECK_EQ(getc(reader), 'h');
    CHECK_EQ(reader->buf_left, 10);
    /* Buffered input is dropped, and the file moves back to the byte after
     * the last one read: the stream continues there. */
    CHECK_EQ(fflush(reader), 0);
    CHECK_EQ(reader->direction, 0);
    CHECK_EQ(reader->buf_left, 0);
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), 1);
    CHECK_EQ(ftell(reader), 1);
    CHECK_EQ(getc(reader), 'e');
    /* Pushed-back bytes are dropped too; the position is the one ftell
     * gave with them. */
    CHECK_EQ(ungetc('E', reader), 'E');
    CHECK_EQ(fflush(reader), 0);
    CHECK_EQ(ftell(reader), 1);
    CHECK_EQ(getc(reader), 'e');
    CHECK_EQ(fclose(reader), 0);

    /* An update stream: two bytes read, a flush, and the write lands right
     * after them. */
    fd = scratch_file("abcdef");
    FILE *update = file_stream(fd, ACCESS_READ | ACCESS_WRITE, 0, buffer_a, sizeof buffer_a);
    CHECK_EQ(getc(update), 'a');
    CHECK_EQ(getc(update), 'b');
    CHECK_EQ(fflush(update), 0);
    CHECK_EQ(fputc('X', update), 'X');
    CHECK_EQ(fflush(update), 0);
    CHECK_TEXT(file_text(fd), "abXdef");
    CHECK_EQ(fclose(update), 0);

    /* fflush(NULL) leaves reading streams alone: their input stays. */
    fd = scratch_file("line one\nline two\n");
    reader = file_stream(fd, ACCESS_READ, 0, buffer_a, sizeof buffer_a);
    char line[32];
    CHECK(fgets(line, sizeof line, reader) != NULL);
    CHECK_EQ(fflush(NULL), 0);
    CHECK(fgets(line, sizeof line, reader) != NULL);
    CHECK_TEXT(line, "line two\n");
    CHECK_EQ(fclose(reader), 0);

    /* fflush(NULL) writes every stream's pending output. */
    int fd_a = scratch_file("");
    int fd_b = scratch_file("");
    FILE *a = file_stream(fd_a, ACCESS_WRITE, 0, buffer_a, sizeof buffer_a);
    FILE *b = file_stream(fd_b, ACCESS_WRITE, 0, buffer_b, sizeof buffer_b);
    fputs("to a", a);
    fputs("to b", b);
    CHECK_EQ(fflush(NULL), 0);
    CHECK_TEXT(file_text(fd_a), "to a");
    CHECK_TEXT(file_text(fd_b), "to b");
    /* One failure makes the result -1; the others are still flushed. */
    fputs("A", a);
    fputs("B", b);
    seam_reset();
    seam_fail(CALL_WRITE, FORCED_ERROR, 1);
    CHECK_EQ(fflush(NULL), -1);
    seam_reset();
    CHECK(ferror(a) && !ferror(b));
    CHECK_TEXT(file_text(fd_b), "to bB");
    /* A stream in error does not flush until its indicators are cleared. */
    CHECK_EQ(fflush(a), -1);
    clearerr(a);
    CHECK_EQ(fflush(a), 0);
    CHECK_TEXT(file_text(fd_a), "to aA");
    CHECK_EQ(fclose(a), 0);
    CHECK_EQ(fclose(b), 0);
}

static void closing(void)
{
    static char buffer[32];
    harness_group("fclose");
    CHECK_EQ(fclose(NULL), -1);
    int fd = scratch_file("");
    int kept = dup(fd);
    FILE *stream = file_stream(fd, ACCESS_WRITE, 0, buffer, sizeof buffer);
    fputs("pending", stream);
    test_close_calls = 0;
    CHECK_EQ(fclose(stream), 0);
    CHECK_EQ(test_close_calls, 1);
    CHECK_TEXT(file_text(kept), "pending");
    CHECK(stream->stream_kind == 0 && stream->descriptor == 0 && stream->buf_left == 0);
    /* Closed already: nothing happens. */
    CHECK_EQ(fclose(stream), 0);
    CHECK_EQ(test_close_calls, 1);
    /* Transfers on the free slot fail without touching it. */
    CHECK_EQ(putc('x', stream), EOF);
    CHECK_EQ(getc(stream), EOF);
    CHECK_EQ(fwrite("x", 1, 1, stream), 0);
    CHECK_EQ(fflush(stream), -1);
    CHECK(stream->has_error == 0 && stream->stream_kind == 0);

    /* A buffer the library allocated is given back; a failed flush makes
     * the close fail, and the stream is closed all the same. */
    stream = file_stream(dup(kept), ACCESS_WRITE, 0, NULL, 0);
    CHECK_EQ(setvbuf(stream, NULL, _IOFBF, 4096), 0);
    fputs("lost?", stream);
    seam_fail(CALL_WRITE, FORCED_ERROR, 1);
    CHECK_EQ(fclose(stream), -1);
    seam_reset();
    CHECK(stream->stream_kind == 0 && stream->owns_buffer == 0);
    close(kept);
}

/* A failed write gives back the bytes of the failed call that did not reach
 * the file (the caller was told they failed, and may write them again);
 * bytes that earlier calls left buffered stay: after clearerr the next
 * flush writes exactly those. */
static void failed_writes_keep_their_bytes(void)
{
    harness_group("failed writes");
    int fd = scratch_file("");
    stdout->descriptor = fd;
    seam_reset();
    seam_fail(CALL_WRITE, FORCED_ERROR, 1);
    /* The text before the newline went into the buffer as pieces of their
     * own; the newline's drain failed. */
    CHECK_EQ(printf("x%d\n", 1), -1);
    CHECK(ferror(stdout));
    CHECK_EQ(stdout->buf_left, 0);
    /* A stream in error fails at once and issues no call. */
    seam_reset();
    CHECK_EQ(printf("more\n"), -1);
    CHECK_EQ(puts("more"), EOF);
    CHECK_EQ(putchar('m'), EOF);
    CHECK_EQ(seam_count(CALL_WRITE), 0);
    clearerr(stdout);
    CHECK_EQ(fflush(stdout), 0);
    CHECK_TEXT(file_text(fd), "x1");
    /* The same for an unbuffered stream: the byte is not written later. */
    stderr->descriptor = fd;
    seam_fail(CALL_WRITE, FORCED_ERROR, 1);
    CHECK_EQ(fputc('e', stderr), EOF);
    seam_reset();
    clearerr(stderr);
    CHECK_EQ(fflush(stderr), 0);
    CHECK_EQ(fputc('f', stderr), 'f');
    CHECK_TEXT(file_text(fd), "x1f");
    stderr->descriptor = 2;
    stdout->descriptor = 1;
}

/* ---- a stream on the test's own callbacks: a sink that takes at most a
 * few bytes per call, or fails after some. */

static char sink[256];
static unsigned sink_length;
static unsigned sink_step;     /* the most one call accepts */
static int sink_calls_left;    /* calls that succeed before one fails; -1 never */

static int sink_write(int descriptor, const void *buffer, unsigned *count, unsigned cookie)
{
    if (sink_calls_left == 0)
        return 1;
    if (sink_calls_left > 0)
        sink_calls_left--;
    unsigned taken = *count < sink_step ? *count : sink_step;
    memcpy(sink + sink_length, buffer, taken);
    sink_length += taken;
    *count = taken;
    return 0;
}

static void short_counts(void)
{
    static char buffer[16];
    harness_group("short counts");
    FILE *stream = file_stream(-1, ACCESS_WRITE, 0, buffer, sizeof buffer);
    stream->write_fn = sink_write;
    stream->close_fn = NULL;

    /* Three bytes a call: nothing is lost, nothing repeated. */
    sink_length = 0;
    sink_step = 3;
    sink_calls_left = -1;
    CHECK_EQ(fwrite("abcdefghijklmnopqrstuvwxyz", 1, 26, stream), 26);
    CHECK_EQ(fflush(stream), 0);
    sink[sink_length] = 0;
    CHECK_TEXT(sink, "abcdefghijklmnopqrstuvwxyz");
    CHECK_EQ(stream->file_offset, 26);

    /* Four bytes go out, then the device fails: the other bytes wait in
     * the buffer and go out after clearerr. */
    sink_length = 0;
    sink_step = 4;
    sink_calls_left = 1;
    fputs("0123456789", stream);
    CHECK_EQ(fflush(stream), -1);
    CHECK(ferror(stream));
    CHECK_EQ(sink_length, 4);
    clearerr(stream);
    sink_calls_left = -1;
    CHECK_EQ(fflush(stream), 0);
    sink[sink_length] = 0;
    CHECK_TEXT(sink, "0123456789");
    CHECK_EQ(stream->file_offset, 36);

    /* A block write counts exactly what reached the device: two calls of
     * four bytes, then a failure. */
    sink_length = 0;
    sink_step = 4;
    sink_calls_left = 2;
    CHECK_EQ(fwrite("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", 1, 40, stream), 8);
    CHECK(ferror(stream));
    CHECK_EQ(sink_length, 8);
    CHECK_EQ(window_bytes(stream), 0);
    CHECK_EQ(stream->file_offset, 44);
    clearerr(stream);
    sink_calls_left = -1;

    /* A callback that accepts nothing without an error is a failure, not
     * an endless loop. */
    sink_step = 0;
    fputs("z", stream);
    CHECK_EQ(fflush(stream), -1);
    CHECK(ferror(stream));
    clearerr(stream);
    stream->buf_next = stream->buf_base;
    stream->direction = 0;
    CHECK_EQ(fclose(stream), 0);
}

int main(void)
{
    standard_streams();
    line_buffered_stdout();
    unbuffered_stderr();
    prompt_before_read();
    fully_buffered_file();
    line_buffering_on_the_spare_byte();
    setvbuf_rules();
    flushing();
    closing();
    failed_writes_keep_their_bytes();
    short_counts();
    remove_scratch_files();
    return harness_finish();
}
