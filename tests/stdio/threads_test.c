/* Several threads on one stream. Every exported call holds the stream, so
 * lines written by one call (fprintf, fputs, fwrite, puts, printf) arrive
 * whole and none is lost or repeated, on a fully buffered file, on the
 * line-buffered standard output and on the unbuffered standard error. The
 * inline character paths take no lock, but however threads race on them
 * they never step outside the buffer, and no byte is counted twice. Streams
 * opened and closed by several threads at once each keep their own file.
 *
 * Each line is "T<thread> L<number> <length> <payload>\n", the payload a
 * run of one letter picked from the thread and the line, of a seeded
 * length; a checker reads the file back and accepts only lines of exactly
 * that form, each thread's in order. Threads count their own failures;
 * only the main thread runs harness checks. */
#include "harness.h"
#include <fcntl.h>
#include <native.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define THREADS 4
#define LINES 300
#define LONGEST_PAYLOAD 700

static char scratch_names[8][64];
static int scratch_count;

static const char *scratch_name(void)
{
    char *name = scratch_names[scratch_count];
    sprintf(name, "/tmp/tessera-stdio-threads-%d-%d", (int)getpid(), scratch_count);
    scratch_count++;
    return name;
}

static char *read_whole(const char *name, long *length)
{
    int fd = open(name, O_RDONLY);
    long size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    char *text = malloc((size_t)size + 1);
    long got = 0;
    while (got < size) {
        ssize_t n = read(fd, text + got, (size_t)(size - got));
        if (n <= 0)
            break;
        got += n;
    }
    close(fd);
    text[got] = 0;
    *length = got;
    return text;
}

/* ---- the lines */

enum Writer { BY_FPRINTF, BY_FPUTS, BY_FWRITE, BY_PUTS, BY_PRINTF, WRITER_COUNT };

struct Worker {
    FILE *stream;
    int thread;
    int writers;      /* which writers to pick from: a bit per Writer */
    unsigned seed;
    int failures;
};

static unsigned next_random(unsigned *seed)
{
    *seed = *seed * 1103515245u + 12345u;
    return (*seed >> 8) & 0xFFFFFF;
}

static char payload_letter(int thread, int line) { return (char)('a' + (thread * 7 + line) % 26); }

static int write_line(struct Worker *worker, int line)
{
    char text[LONGEST_PAYLOAD + 64];
    unsigned length = next_random(&worker->seed) % LONGEST_PAYLOAD;
    int head = sprintf(text, "T%d L%d %u ", worker->thread, line, length);
    memset(text + head, payload_letter(worker->thread, line), length);
    text[head + length] = '\n';
    text[head + length + 1] = 0;
    int total = head + (int)length + 1;

    enum Writer writer;
    do
        writer = (enum Writer)(next_random(&worker->seed) % WRITER_COUNT);
    while (!(worker->writers & (1 << writer)));
    switch (writer) {
    case BY_FPRINTF:
        return fprintf(worker->stream, "T%d L%d %u %s", worker->thread, line, length, text + head) == total;
    case BY_FPUTS:
        return fputs(text, worker->stream) == 0;
    case BY_FWRITE:
        return fwrite(text, 1, (size_t)total, worker->stream) == (size_t)total;
    case BY_PUTS:
        text[total - 1] = 0;
        return puts(text) == 0;
    default:
        return printf("%s", text) == total;
    }
}

static int32_t write_lines(void *argument)
{
    struct Worker *worker = argument;
    for (int line = 0; line < LINES; line++)
        if (!write_line(worker, line))
            worker->failures++;
    return 0;
}

/* Reads a decimal number at *cursor; false when there is none. */
static int parse_number(const char **cursor, long *value)
{
    const char *start = *cursor;
    long number = 0;
    while (**cursor >= '0' && **cursor <= '9' && *cursor - start < 9)
        number = number * 10 + (*(*cursor)++ - '0');
    *value = number;
    return *cursor != start;
}

/* "T<thread> L<line> <length> ": the three numbers and the head's length. */
static int parse_head(const char *text, int *thread, int *line, unsigned *payload, int *consumed)
{
    const char *cursor = text;
    long a, b, c;
    if (*cursor++ != 'T' || !parse_number(&cursor, &a) || *cursor++ != ' ')
        return 0;
    if (*cursor++ != 'L' || !parse_number(&cursor, &b) || *cursor++ != ' ')
        return 0;
    if (!parse_number(&cursor, &c) || *cursor++ != ' ')
        return 0;
    *thread = (int)a;
    *line = (int)b;
    *payload = (unsigned)c;
    *consumed = (int)(cursor - text);
    return 1;
}

/* The number of bad lines in `text`: malformed, cut, mixed, or out of
 * order for their thread; *lines gets the count of good ones. */
static int check_lines(char *text, long length, int *lines)
{
    int next_line[THREADS] = {0};
    int bad = 0;
    *lines = 0;
    char *cursor = text;
    while (cursor < text + length) {
        char *end = memchr(cursor, '\n', (size_t)(text + length - cursor));
        if (!end) {
            bad++;
            break;
        }
        *end = 0;
        int thread, line, consumed = 0;
        unsigned payload;
        if (parse_head(cursor, &thread, &line, &payload, &consumed) && thread >= 0 && thread < THREADS &&
            line == next_line[thread] && (long)strlen(cursor + consumed) == (long)payload) {
            char letter = payload_letter(thread, line);
            int same = 1;
            for (unsigned k = 0; k < payload; k++)
                same &= cursor[consumed + k] == letter;
            if (same) {
                next_line[thread]++;
                (*lines)++;
            } else {
                bad++;
            }
        } else {
            bad++;
        }
        cursor = end + 1;
    }
    return bad;
}

/* Runs one worker per thread on `stream` with the given writers and
 * checks the file `name` afterwards: every line whole, in order, none lost. */
static void lines_from_threads(const char *group, FILE *stream, int writers, const char *name, int fd_to_flush)
{
    harness_group(group);
    struct Worker workers[THREADS];
    thread_ident threads[THREADS];
    for (int i = 0; i < THREADS; i++) {
        workers[i] = (struct Worker){stream, i, writers, 777u + (unsigned)i * 31u, 0};
        threads[i] = spawn_thread(write_lines, "stream writer", NORMAL_PRIORITY, &workers[i]);
        CHECK(threads[i] > 0);
    }
    for (int i = 0; i < THREADS; i++)
        resume_thread(threads[i]);
    int failures = 0;
    for (int i = 0; i < THREADS; i++) {
        status_code value = -1;
        CHECK_EQ(wait_for_thread(threads[i], &value), 0);
        failures += workers[i].failures;
    }
    CHECK_EQ(failures, 0);
    CHECK(!ferror(stream));
    CHECK_EQ(fflush(stream), 0);
    (void)fd_to_flush;
    long length;
    char *text = read_whole(name, &length);
    int lines;
    CHECK_EQ(check_lines(text, length, &lines), 0);
    CHECK_EQ(lines, THREADS * LINES);
    free(text);
}

static void on_a_file(void)
{
    const char *name = scratch_name();
    FILE *stream = fopen(name, "w");
    CHECK(stream != NULL);
    lines_from_threads("lines from four threads on one fully buffered file", stream,
                       (1 << BY_FPRINTF) | (1 << BY_FPUTS) | (1 << BY_FWRITE), name, -1);
    CHECK_EQ(fclose(stream), 0);
}

/* The standard streams on scratch files: stdout line-buffered (printf and
 * puts included), stderr unbuffered. */
static void on_the_standard_streams(void)
{
    const char *name = scratch_name();
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    stdout->descriptor = fd;
    lines_from_threads("lines from four threads on line-buffered stdout", stdout,
                       (1 << BY_FPRINTF) | (1 << BY_FPUTS) | (1 << BY_FWRITE) | (1 << BY_PUTS) | (1 << BY_PRINTF),
                       name, fd);
    stdout->descriptor = 1;
    close(fd);

    name = scratch_name();
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    stderr->descriptor = fd;
    lines_from_threads("lines from four threads on unbuffered stderr", stderr,
                       (1 << BY_FPRINTF) | (1 << BY_FPUTS) | (1 << BY_FWRITE), name, fd);
    stderr->descriptor = 2;
    close(fd);
}

/* ---- the inline paths, racing without a lock */

#define RACE_BYTES 20000
#define SMALL_BUFFER 64
#define GUARD 256

static unsigned char guarded[GUARD + SMALL_BUFFER + GUARD];
static volatile int32_t race_go;

struct Racer {
    FILE *stream;
    int32_t done;   /* bytes put or got that the call reported */
    int32_t bad;
};

static int32_t put_bytes(void *argument)
{
    struct Racer *racer = argument;
    while (!race_go) {}
    for (int i = 0; i < RACE_BYTES; i++) {
        if (putc('a' + i % 26, racer->stream) == 'a' + i % 26)
            racer->done++;
        else
            racer->bad++;
        if (i % 1000 == 999)
            fflush(racer->stream);   /* another way in that moves the window */
    }
    return 0;
}

static int32_t get_bytes(void *argument)
{
    struct Racer *racer = argument;
    while (!race_go) {}
    for (;;) {
        int c = getc(racer->stream);
        if (c == EOF)
            break;
        if (c < 'a' || c > 'z')
            racer->bad++;
        racer->done++;
    }
    return 0;
}

static void race(FILE *stream, int32_t (*body)(void *), struct Racer *racers)
{
    thread_ident threads[THREADS];
    race_go = 0;
    for (int i = 0; i < THREADS; i++) {
        racers[i] = (struct Racer){stream, 0, 0};
        threads[i] = spawn_thread(body, "stream racer", NORMAL_PRIORITY, &racers[i]);
        resume_thread(threads[i]);
    }
    race_go = 1;
    for (int i = 0; i < THREADS; i++) {
        status_code value;
        wait_for_thread(threads[i], &value);
    }
}

static void inline_paths_racing(void)
{
    harness_group("inline paths of four threads on one small buffer");
    struct Racer racers[THREADS];
    memset(guarded, 0x5A, sizeof guarded);
    const char *name = scratch_name();
    FILE *stream = fopen(name, "w+");
    CHECK_EQ(setvbuf(stream, (char *)guarded + GUARD, _IOFBF, SMALL_BUFFER), 0);

    race(stream, put_bytes, racers);
    int32_t put = 0, bad = 0;
    for (int i = 0; i < THREADS; i++) {
        put += racers[i].done;
        bad += racers[i].bad;
    }
    CHECK_EQ(bad, 0);
    CHECK_EQ(put, THREADS * RACE_BYTES);
    CHECK_EQ(fflush(stream), 0);
    /* Nothing outside the buffer was touched, and every byte a call
     * reported reached the file exactly once. */
    int outside = 0;
    for (int i = 0; i < GUARD; i++)
        outside += (guarded[i] != 0x5A) + (guarded[GUARD + SMALL_BUFFER + i] != 0x5A);
    CHECK_EQ(outside, 0);
    long length;
    free(read_whole(name, &length));
    CHECK_EQ(length, THREADS * RACE_BYTES);

    /* Reading it back the same way: every byte handed out once. */
    rewind(stream);
    race(stream, get_bytes, racers);
    int32_t got = 0;
    bad = 0;
    for (int i = 0; i < THREADS; i++) {
        got += racers[i].done;
        bad += racers[i].bad;
    }
    CHECK_EQ(got, THREADS * RACE_BYTES);
    CHECK_EQ(bad, 0);
    outside = 0;
    for (int i = 0; i < GUARD; i++)
        outside += (guarded[i] != 0x5A) + (guarded[GUARD + SMALL_BUFFER + i] != 0x5A);
    CHECK_EQ(outside, 0);
    CHECK_EQ(fclose(stream), 0);
}

/* ---- streams opened and closed by several threads at once */

#define CHURN_ROUNDS 60

struct Opener {
    char name[64];
    int failures;
};

static int32_t open_write_close(void *argument)
{
    struct Opener *opener = argument;
    for (int round = 0; round < CHURN_ROUNDS; round++) {
        FILE *stream = fopen(opener->name, round == 0 ? "w" : "a");
        if (!stream) {
            opener->failures++;
            continue;
        }
        if (fprintf(stream, "%s %d\n", opener->name, round) < 0)
            opener->failures++;
        if (fclose(stream) != 0)
            opener->failures++;
    }
    return 0;
}

static void opening_and_closing(void)
{
    harness_group("fopen and fclose in four threads at once");
    struct Opener openers[THREADS];
    thread_ident threads[THREADS];
    for (int i = 0; i < THREADS; i++) {
        strcpy(openers[i].name, scratch_name());
        openers[i].failures = 0;
        threads[i] = spawn_thread(open_write_close, "stream opener", NORMAL_PRIORITY, &openers[i]);
        resume_thread(threads[i]);
    }
    for (int i = 0; i < THREADS; i++) {
        status_code value;
        CHECK_EQ(wait_for_thread(threads[i], &value), 0);
        CHECK_EQ(openers[i].failures, 0);
        /* Each file holds its own lines, all of them, in order. */
        long length;
        char *text = read_whole(openers[i].name, &length);
        char expected[64];
        long offset = 0;
        int good = 0;
        for (int round = 0; round < CHURN_ROUNDS; round++) {
            int n = sprintf(expected, "%s %d\n", openers[i].name, round);
            if (offset + n <= length && memcmp(text + offset, expected, (size_t)n) == 0)
                good++;
            offset += n;
        }
        CHECK_EQ(good, CHURN_ROUNDS);
        CHECK_EQ(offset, length);
        free(text);
    }
    /* Every slot was given back. */
    int open_slots = 0;
    for (int i = 3; i < FOPEN_MAX; i++)
        open_slots += _files[i].stream_kind != 0;
    CHECK_EQ(open_slots, 0);
}

int main(void)
{
    on_a_file();
    on_the_standard_streams();
    inline_paths_racing();
    opening_and_closing();
    for (int i = 0; i < scratch_count; i++)
        unlink(scratch_names[i]);
    return harness_finish();
}
