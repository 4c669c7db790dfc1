/* Character, line and block transfers: the inline paths and their slow
 * paths, pushback, the direction rules, fgets/gets at the end of data, and
 * fread's buffer bypass, checked against what reached the kernel. */
#include "stream_fixtures.h"

static void inline_paths(void)
{
    static char buffer[8];
    harness_group("inline character paths");
    int fd = scratch_file("abcdefghij");
    FILE *stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    seam_reset();
    CHECK_EQ(getc(stream), 'a');
    CHECK_EQ(stream->buf_left, 7);
    /* The window is used up without further calls. */
    for (int i = 0; i < 7; i++)
        CHECK_EQ(fgetc(stream), 'b' + i);
    CHECK_EQ(seam_count(CALL_READ), 1);
    CHECK_EQ((getc)(stream), 'i');
    CHECK_EQ(getc(stream), 'j');
    CHECK_EQ(seam_count(CALL_READ), 2);
    CHECK_EQ(__get_char(stream), EOF);
    CHECK(feof(stream) && !ferror(stream));
    CHECK_EQ(stream->direction, 0);
    CHECK_EQ(fclose(stream), 0);

    /* Bytes above 127 come back as 0-255, never as EOF. */
    fd = scratch_file("\377\200");
    stream = file_stream(fd, ACCESS_READ | ACCESS_WRITE, 0, buffer, sizeof buffer);
    CHECK_EQ(getc(stream), 255);
    CHECK_EQ(getc(stream), 128);
    fflush(stream);
    CHECK_EQ(putc(0xFF, stream), 255);
    CHECK_EQ((fputc)(0x1FE, stream), 0xFE);
    CHECK_EQ(__put_char(-1, stream), 255);
    CHECK_EQ(fclose(stream), 0);
}

/* A change of direction without a flush or a move in between: the inline
 * paths of the header and of the library's functions must not use a
 * window of the other direction. Each case fails with the error indicator,
 * and the file ends up as the bytes that were really written. */
static int inline_get(FILE *stream) { return getc(stream); }
static int function_get(FILE *stream) { return (fgetc)(stream); }
static int inline_put(int c, FILE *stream) { return putc(c, stream); }
static int function_put(int c, FILE *stream) { return (fputc)(c, stream); }

static void direction_changes(void)
{
    static char buffer[16];
    static int (*const gets_[2])(FILE *) = {inline_get, function_get};
    static int (*const puts_[2])(int, FILE *) = {inline_put, function_put};
    harness_group("direction changes without a flush");
    for (int form = 0; form < 2; form++) {
        /* Update stream reading: a write fails and nothing reaches the
         * read buffer or the file. */
        int fd = scratch_file("abcdef");
        FILE *stream = file_stream(fd, ACCESS_READ | ACCESS_WRITE, 0, buffer, sizeof buffer);
        CHECK_EQ(gets_[form](stream), 'a');
        CHECK_EQ(gets_[form](stream), 'b');
        CHECK_EQ(puts_[form]('X', stream), EOF);
        CHECK(ferror(stream));
        clearerr(stream);
        CHECK_EQ(gets_[form](stream), 'c');
        CHECK_EQ(memcmp(buffer, "abcdef", 6), 0);
        CHECK_TEXT(file_text(fd), "abcdef");
        CHECK_EQ(fclose(stream), 0);

        /* Update stream writing: a read gives EOF with the error, not a
         * stale byte of the buffer. */
        fd = scratch_file("");
        stream = file_stream(fd, ACCESS_READ | ACCESS_WRITE, 0, buffer, sizeof buffer);
        memset(buffer, 0, sizeof buffer);
        CHECK_EQ(puts_[form]('a', stream), 'a');
        CHECK_EQ(gets_[form](stream), EOF);
        CHECK(ferror(stream) && !feof(stream));
        clearerr(stream);
        CHECK_EQ(puts_[form]('b', stream), 'b');
        CHECK_EQ(fflush(stream), 0);
        CHECK_TEXT(file_text(fd), "ab");
        CHECK_EQ(fclose(stream), 0);

        /* Write-only stream with output pending: the read fails and the
         * file gets exactly the bytes written. */
        fd = scratch_file("");
        stream = file_stream(fd, ACCESS_WRITE, 0, buffer, sizeof buffer);
        CHECK_EQ(puts_[form]('x', stream), 'x');
        CHECK_EQ(puts_[form]('y', stream), 'y');
        CHECK_EQ(gets_[form](stream), EOF);
        CHECK(ferror(stream));
        clearerr(stream);
        CHECK_EQ(fflush(stream), 0);
        CHECK_TEXT(file_text(fd), "xy");
        CHECK_EQ(fclose(stream), 0);

        /* Read-only stream: a write fails before anything is buffered. */
        fd = scratch_file("q");
        stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
        CHECK_EQ(gets_[form](stream), 'q');
        CHECK_EQ(puts_[form]('z', stream), EOF);
        CHECK_EQ(stream->buf_left, 0);
        /* The error stays until cleared, and fails the flush of fclose. */
        CHECK_EQ(fclose(stream), -1);
    }
}

static void unusable_streams(void)
{
    static char buffer[8];
    harness_group("transfers on streams in error, closed or the wrong way round");
    int fd = scratch_file("data");
    FILE *reader = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    /* Writing a read-only stream. */
    CHECK_EQ(putc('x', reader), EOF);
    CHECK(ferror(reader));
    /* In error: every transfer fails at once, nothing is read. */
    seam_reset();
    CHECK_EQ(getc(reader), EOF);
    char bytes[4];
    CHECK_EQ(fread(bytes, 1, 4, reader), 0);
    CHECK(fgets(bytes, 4, reader) == NULL);
    CHECK_EQ(seam_count(CALL_READ), 0);
    clearerr(reader);
    CHECK_EQ(getc(reader), 'd');
    CHECK_EQ(fclose(reader), 0);

    /* Reading a write-only stream. */
    FILE *writer = file_stream(scratch_file(""), ACCESS_WRITE, 0, buffer, sizeof buffer);
    CHECK_EQ(getc(writer), EOF);
    CHECK(ferror(writer) && !feof(writer));
    clearerr(writer);
    CHECK_EQ(fread(bytes, 1, 1, writer), 0);
    CHECK(ferror(writer));
    /* The error indicator makes the closing flush, and so fclose, fail. */
    CHECK_EQ(fclose(writer), -1);
    CHECK_EQ(writer->stream_kind, 0);

    /* A change of direction needs a flush in between. */
    fd = scratch_file("");
    FILE *update = file_stream(dup(fd), ACCESS_READ | ACCESS_WRITE, 1, buffer, sizeof buffer);
    CHECK_EQ(fwrite("abc", 1, 3, update), 3);
    CHECK_EQ(fread(bytes, 1, 1, update), 0);
    CHECK(ferror(update));
    CHECK_EQ(getc(update), EOF);
    clearerr(update);
    CHECK_EQ(fflush(update), 0);
    CHECK_TEXT(file_text(fd), "abc");
    lseek(fd, 0, SEEK_SET);
    update->file_offset = 0;
    CHECK_EQ(getc(update), 'a');
    CHECK_EQ(fwrite("z", 1, 1, update), 0);
    CHECK(ferror(update));
    CHECK_EQ(putc('z', update), EOF);
    CHECK_EQ(ungetc('q', update), 'q');  /* pushback does not write */
    clearerr(update);
    CHECK_EQ(fclose(update), 0);
    CHECK_TEXT(file_text(fd), "abc");
}

static void pushback(void)
{
    static char buffer[8];
    harness_group("ungetc");
    int fd = scratch_file("abcdef");
    FILE *stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    CHECK_EQ(getc(stream), 'a');
    CHECK_EQ(ungetc('1', stream), '1');
    CHECK_EQ(ungetc('2', stream), '2');
    CHECK_EQ(ungetc('3', stream), EOF);
    CHECK_EQ(stream->direction, 4);
    CHECK_EQ(getc(stream), '2');
    CHECK_EQ(getc(stream), '1');
    /* Then the buffered data continues where it was. */
    CHECK_EQ(getc(stream), 'b');
    CHECK_EQ(stream->direction, 2);

    /* ungetc(EOF) changes nothing. */
    FILE before = *stream;
    CHECK_EQ(ungetc(EOF, stream), EOF);
    CHECK(memcmp(&before, stream, sizeof before) == 0);

    /* A byte pushed back at the end of data is read, then the end again. */
    while (getc(stream) != EOF) {
    }
    CHECK(feof(stream));
    CHECK_EQ(ungetc(0x1A7, stream), 0xA7);
    CHECK(!feof(stream));
    CHECK_EQ(getc(stream), 0xA7);
    CHECK_EQ(getc(stream), EOF);
    CHECK(feof(stream));

    /* fread delivers pushed-back bytes first, last pushed first. */
    clearerr(stream);
    fflush(stream);
    lseek(fd, 0, SEEK_SET);
    stream->file_offset = 0;
    CHECK_EQ(getc(stream), 'a');
    ungetc('x', stream);
    ungetc('y', stream);
    char bytes[8] = {0};
    CHECK_EQ(fread(bytes, 1, 5, stream), 5);
    CHECK(memcmp(bytes, "yxbcd", 5) == 0);
    CHECK_EQ(fclose(stream), 0);

    /* A writing stream takes no pushback. */
    FILE *writer = file_stream(scratch_file(""), ACCESS_WRITE, 0, buffer, sizeof buffer);
    putc('w', writer);
    CHECK_EQ(ungetc('u', writer), EOF);
    CHECK_EQ(fclose(writer), 0);
}

static void line_input(void)
{
    static char buffer[16];
    char line[16];
    harness_group("fgets and gets");
    int fd = scratch_file("one\ntwo-long-line\nend");
    FILE *stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);

    seam_reset();
    harness_fill(line, HARNESS_CANARY, sizeof line);
    CHECK(fgets(line, 1, stream) == line);
    CHECK_EQ(line[0], 0);
    CHECK(harness_untouched(line + 1, sizeof line - 1));
    CHECK(fgets(line, 0, stream) == NULL);
    CHECK(fgets(line, -5, stream) == NULL);
    CHECK_EQ(seam_count(CALL_READ), 0);

    CHECK(fgets(line, sizeof line, stream) == line);
    CHECK_TEXT(line, "one\n");
    /* n - 1 bytes at most, then the rest of the line. */
    harness_fill(line, HARNESS_CANARY, sizeof line);
    CHECK(fgets(line, 6, stream) == line);
    CHECK_TEXT(line, "two-l");
    CHECK(harness_untouched(line + 6, sizeof line - 6));
    CHECK(fgets(line, sizeof line, stream) == line);
    CHECK_TEXT(line, "ong-line\n");
    /* A partial line at the end of the file is a line... */
    CHECK(fgets(line, sizeof line, stream) == line);
    CHECK_TEXT(line, "end");
    /* ...and the end with nothing read is no line. */
    CHECK(fgets(line, sizeof line, stream) == NULL);
    CHECK(feof(stream));
    CHECK_EQ(fclose(stream), 0);

    /* gets reads stdin without the newline, after writing pending output. */
    int out = scratch_file("");
    int in = scratch_file("first\nsecond");
    stdout->descriptor = out;
    stdin->descriptor = in;
    fputs("prompt>", stdout);
    seam_reset();
    CHECK(gets(line) == line);
    CHECK_TEXT(line, "first");
    CHECK_TEXT(file_text(out), "prompt>");
    read_trace();
    CHECK(traced_position(CALL_WRITE) < traced_position(CALL_READ));
    CHECK(gets(line) == line);
    CHECK_TEXT(line, "second");
    CHECK(gets(line) == NULL);
    /* fgets on line-buffered stdin flushes output as well. */
    clearerr(stdin);
    fflush(stdin);
    lseek(in, 0, SEEK_SET);
    stdin->file_offset = 0;
    fputs("again>", stdout);
    CHECK(fgets(line, sizeof line, stdin) == line);
    CHECK_TEXT(line, "first\n");
    CHECK_TEXT(file_text(out), "prompt>again>");
    fflush(stdin);
    clearerr(stdin);
    stdin->descriptor = 0;
    stdout->descriptor = 1;
}

static void line_output(void)
{
    harness_group("fputs and puts");
    int fd = scratch_file("");
    stdout->descriptor = fd;
    CHECK_EQ(puts("line"), 0);
    CHECK_EQ(fputs("", stdout), 0);
    CHECK_EQ(fputs("part", stdout), 0);
    CHECK_TEXT(file_text(fd), "line\n");
    CHECK_EQ(putchar('\n'), '\n');
    CHECK_TEXT(file_text(fd), "line\npart\n");
    /* A failing newline drain fails puts. */
    seam_fail(CALL_WRITE, FORCED_ERROR, 1);
    CHECK_EQ(puts("lost"), EOF);
    seam_reset();
    CHECK(ferror(stdout));
    clearerr(stdout);
    fflush(stdout);
    CHECK_TEXT(file_text(fd), "line\npart\n");
    stdout->descriptor = 1;
}

/* ---- a source of the test's own that gives at most a few bytes a call */

static const char *source_text;
static unsigned source_step;
static int source_calls;
static int source_read(int descriptor, void *buffer, unsigned *count, unsigned cookie)
{
    source_calls++;
    unsigned available = (unsigned)strlen(source_text);
    unsigned given = *count < source_step ? *count : source_step;
    if (given > available)
        given = available;
    memcpy(buffer, source_text, given);
    source_text += given;
    *count = given;
    return given ? 0 : 2;
}

static void block_reads(void)
{
    static char buffer[64], data[10000], into[10000];
    harness_group("fread");
    for (int i = 0; i < (int)sizeof data - 1; i++)
        data[i] = (char)('a' + i % 26);

    /* Whole elements only; the end of data leaves the indicator. */
    int fd = scratch_file("0123456789");
    FILE *stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    CHECK_EQ(fread(into, 3, 4, stream), 3);
    CHECK(memcmp(into, "0123456789", 10) == 0);
    CHECK(feof(stream) && stream->direction == 0);
    CHECK_EQ(fclose(stream), 0);

    /* A zero size moves nothing and leaves the stream as it was. */
    fd = scratch_file("abc");
    stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    FILE before = *stream;
    seam_reset();
    CHECK_EQ(fread(into, 0, 10, stream), 0);
    CHECK_EQ(fread(into, 10, 0, stream), 0);
    CHECK(memcmp(&before, stream, sizeof before) == 0);
    CHECK_EQ(seam_count(-1), 0);
    CHECK_EQ(fclose(stream), 0);

    /* A request of a buffer's worth or more: straight into the caller's
     * memory in one read, after what the window holds. */
    fd = scratch_file(data);
    stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    CHECK_EQ(getc(stream), 'a');
    seam_reset();
    CHECK_EQ(fread(into, 1, 200, stream), 200);
    read_trace();
    CHECK(memcmp(into, data + 1, 200) == 0);
    CHECK_EQ(seam_count(CALL_READ), 1);
    CHECK_EQ(traced_count(CALL_READ, 0), 200 - 63);
    CHECK(trace[traced_position(CALL_READ)].arguments[1] == (uint32_t)(into + 63));
    CHECK_EQ(stream->buf_left, 0);
    CHECK_EQ(ftell(stream), 201);
    /* Smaller requests come through the window: one fill, then no call. */
    seam_reset();
    CHECK_EQ(fread(into, 1, 50, stream), 50);
    CHECK_EQ(fread(into + 50, 1, 10, stream), 10);
    CHECK(memcmp(into, data + 201, 60) == 0);
    CHECK_EQ(seam_count(CALL_READ), 1);
    CHECK_EQ(ftell(stream), 261);
    CHECK_EQ(fclose(stream), 0);

    /* A binary stream that is not fully buffered reads the rest of a large
     * request straight into the caller's memory, in one call. */
    fd = scratch_file(data);
    stream = file_stream(fd, ACCESS_READ, 1, buffer, sizeof buffer);
    setvbuf(stream, buffer, _IOLBF, sizeof buffer);
    CHECK_EQ(getc(stream), 'a');
    seam_reset();
    CHECK_EQ(fread(into, 1, 6000, stream), 6000);
    read_trace();
    CHECK(memcmp(into, data + 1, 6000) == 0);
    CHECK_EQ(seam_count(CALL_READ), 1);
    CHECK_EQ(traced_count(CALL_READ, 0), 6000 - 63);
    CHECK(trace[traced_position(CALL_READ)].arguments[1] == (uint32_t)(into + 63));
    CHECK(stream->buf_base == (unsigned char *)buffer && stream->buf_capacity == sizeof buffer);
    CHECK_EQ(stream->buf_left, 0);
    CHECK_EQ(stream->file_offset, 6001);
    /* The rest, past the end of the file. */
    CHECK_EQ(fread(into, 1, 6000, stream), sizeof data - 1 - 6001);
    CHECK(feof(stream));
    CHECK_EQ(fclose(stream), 0);

    /* A source that gives five bytes a call: the bypass asks again until
     * the request is met or the data ends. */
    stream = file_stream(-1, ACCESS_READ, 1, NULL, 0);
    stream->read_fn = source_read;
    stream->close_fn = NULL;
    source_text = "abcdefghijklmnopqrstuvwxyz";
    source_step = 5;
    source_calls = 0;
    CHECK_EQ(fread(into, 1, 20, stream), 20);
    CHECK(memcmp(into, "abcdefghijklmnopqrst", 20) == 0);
    CHECK_EQ(source_calls, 4);
    CHECK(!feof(stream));
    CHECK_EQ(fread(into, 2, 5, stream), 3);
    CHECK(feof(stream));
    CHECK_EQ(fclose(stream), 0);

    /* A fully buffered stream that is reading, its window spent: a request
     * of a buffer's worth or more takes short counts until it is met, and
     * one that fails half way keeps what came and sets the error. */
    static char small[8];
    stream = file_stream(-1, ACCESS_READ, 1, small, sizeof small);
    stream->read_fn = source_read;
    stream->close_fn = NULL;
    source_text = "0123456789abcdefghijklmnopqrstuvwxyz";
    source_step = 8;
    CHECK_EQ(fread(into, 1, 8, stream), 8);
    source_step = 5;
    source_calls = 0;
    CHECK_EQ(fread(into, 1, 12, stream), 12);
    CHECK(memcmp(into, "89abcdefghij", 12) == 0);
    CHECK_EQ(source_calls, 3);
    CHECK_EQ(stream->file_offset, 20);
    CHECK_EQ(ftell(stream), 20);
    stream->read_fn = stdin->read_fn;  /* on descriptor -1: every read fails */
    CHECK_EQ(fread(into, 1, 16, stream), 0);
    CHECK(ferror(stream) && !feof(stream));
    CHECK_EQ(stream->file_offset, 20);
    clearerr(stream);
    stream->read_fn = source_read;
    CHECK_EQ(fread(into, 1, 12, stream), 12);
    CHECK(memcmp(into, "klmnopqrstuv", 12) == 0);
    CHECK_EQ(fread(into, 1, 16, stream), 4);  /* the source ends after 4 more */
    CHECK(memcmp(into, "wxyz", 4) == 0);
    CHECK(feof(stream) && !ferror(stream));
    CHECK_EQ(ftell(stream), 36);
    CHECK_EQ(fclose(stream), 0);

    /* A read error sets the error indicator, not the end. */
    fd = scratch_file("xyz");
    stream = file_stream(fd, ACCESS_READ, 0, buffer, sizeof buffer);
    seam_fail(CALL_READ, FORCED_ERROR, 1);
    CHECK_EQ(fread(into, 1, 3, stream), 0);
    seam_reset();
    CHECK(ferror(stream) && !feof(stream));
    clearerr(stream);
    CHECK_EQ(fclose(stream), 0);
}

static void block_writes(void)
{
    static char buffer[64];
    harness_group("fwrite");
    int fd = scratch_file("");
    FILE *stream = file_stream(fd, ACCESS_WRITE, 0, buffer, sizeof buffer);
    setvbuf(stream, buffer, _IOLBF, sizeof buffer);
    seam_reset();
    /* Whole elements are counted; a line-buffered stream drains after the
     * last newline of the block. */
    CHECK_EQ(fwrite("ab\ncd\nef", 4, 2, stream), 2);
    read_trace();
    CHECK_EQ(seam_count(CALL_WRITE), 1);
    CHECK_EQ(traced_count(CALL_WRITE, 0), 6);
    CHECK_TEXT(file_text(fd), "ab\ncd\n");
    CHECK_EQ(stream->buf_left, 0);
    CHECK_EQ(fclose(stream), 0);

    /* A full device: nothing reached the file, so nothing is counted, and
     * nothing of the block stays buffered to be written later. */
    fd = scratch_file("");
    stream = file_stream(fd, ACCESS_WRITE, 0, buffer, sizeof buffer);
    static char block[10000];
    memset(block, 'q', sizeof block);
    static const unsigned sizes[] = {100, 1000, 10000};
    for (size_t i = 0; i < COUNT_OF(sizes); i++) {
        clearerr(stream);
        seam_fail(CALL_WRITE, FORCED_ERROR, -1);
        CHECK_EQ(fwrite(block, 1, sizes[i], stream), 0);
        seam_reset();
        CHECK(ferror(stream));
        CHECK_EQ(stream->buf_left, 0);
        CHECK_EQ(window_bytes(stream), 0);
    }
    /* Bytes an earlier call left in the buffer go first and stay owed when
     * the device is full; the new block is not counted. */
    clearerr(stream);
    CHECK_EQ(fwrite("old", 1, 3, stream), 3);
    seam_fail(CALL_WRITE, FORCED_ERROR, -1);
    CHECK_EQ(fwrite(block, 1, 70, stream), 0);
    seam_reset();
    CHECK_EQ(window_bytes(stream), 3);
    clearerr(stream);
    CHECK_EQ(fflush(stream), 0);
    CHECK_TEXT(file_text(fd), "old");
    CHECK_EQ(fclose(stream), 0);
}

int main(void)
{
    inline_paths();
    direction_changes();
    unusable_streams();
    pushback();
    line_input();
    line_output();
    block_reads();
    block_writes();
    remove_scratch_files();
    return harness_finish();
}
