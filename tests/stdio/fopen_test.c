/* Opening streams: what each mode asks of the kernel and how the record is
 * set up, what invalid modes and failed opens leave behind, freopen, fdopen
 * and the descriptor openers, remove and rename, and a full stream table. */
#include "open_fixtures.h"
#include <native.h>
#include <stdlib.h>

/* Each row pairs a mode string with what fopen must produce: flags is the third argument the open
   call must receive, creates says whether the fourth argument is 0666 instead of 0, and access,
   create_rule and binary are the values the record must hold. The "w" rows carry create_rule 2,
   the only rule the loop below expects to truncate the file. */
static const struct {
    const char *mode;
    unsigned flags;
    int creates;
    int access; /* bit 0 read, bit 1 write, bit 2 append */
    int create_rule;
    int binary;
} mode_table[] = {
    {"r", 0x8100, 0, 1, 0, 0},    {"w", 0x8601, 1, 2, 2, 0},    {"a", 0x8A01, 1, 6, 1, 0},
    {"r+", 0x8102, 0, 3, 0, 0},   {"w+", 0x8602, 1, 3, 2, 0},   {"a+", 0x8A02, 1, 7, 1, 0},
    {"rb", 0x8100, 0, 1, 0, 1},   {"wb", 0x8601, 1, 2, 2, 1},   {"ab", 0x8A01, 1, 6, 1, 1},
    {"rb+", 0x8102, 0, 3, 0, 1},  {"r+b", 0x8102, 0, 3, 0, 1},  {"wb+", 0x8602, 1, 3, 2, 1},
    {"w+b", 0x8602, 1, 3, 2, 1},  {"ab+", 0x8A02, 1, 7, 1, 1},  {"a+b", 0x8A02, 1, 7, 1, 1},
    /* What follows the first three characters, or an unknown second one,
     * is ignored. */
    {"rt", 0x8100, 0, 1, 0, 0},   {"r+bx", 0x8102, 0, 3, 0, 1}, {"wx", 0x8601, 1, 2, 2, 0},
    {"a++", 0x8A02, 1, 7, 1, 0},  {"rbb", 0x8100, 0, 1, 0, 1},
};

static void mode_table_reaches_kernel(void)
{
    harness_group("each mode: the open flags, the creation mode and the record");
    const char *name = scratch_path("abc");
    /* With the mask at 0, the recorded creation mode must be exactly 0666. The caller's mask is
       restored at the end. */
    mode_t old_mask = umask(0);
    for (unsigned i = 0; i < COUNT_OF(mode_table); i++) {
        /* The file is rewritten to three bytes on each round because a "w" row empties it, and the
           length check of the next row expects 3 for every rule other than 2. */
        put_file(name, "abc", 3);
        /* Clearing the trace here means the count and last call below see only this fopen. */
        seam_reset();
        FILE *stream = fopen(name, mode_table[i].mode);
        CHECK(stream != NULL);
        if (!stream)
            continue;
        struct SeamTraceEntry open_call = {0};
        CHECK_EQ(seam_count(CALL_OPEN), 1);
        CHECK(seam_last_call(CALL_OPEN, &open_call));
        CHECK_EQ((int32_t)open_call.arguments[0], -1);
        /* The second argument must be the caller's own pointer, compared after the same cast to
           uint32_t. */
        CHECK_EQ(open_call.arguments[1], (uint32_t)name);
        CHECK_EQ(open_call.arguments[2], mode_table[i].flags);
        CHECK_EQ(open_call.arguments[3], mode_table[i].creates ? 0666 : 0);
        CHECK_EQ(open_call.arguments[4], 0);

        /* The record must come from _files past the three standard entries. */
        CHECK(stream >= &_files[3] && stream < &_files[FOPEN_MAX]);
        CHECK_EQ(stream->stream_kind, KIND_FILE);
        CHECK_EQ(stream->access, mode_table[i].access);
        CHECK_EQ(stream->create_rule, mode_table[i].create_rule);
        CHECK_EQ(stream->is_binary, mode_table[i].binary);
        CHECK_EQ(stream->buffering, _IOFBF);
        CHECK_EQ(stream->buf_capacity, 4096);
        CHECK_EQ(stream->owns_buffer, 1);
        CHECK_EQ(stream->align_mask, 511);
        CHECK_EQ(stream->direction, 0);
        CHECK_EQ(stream->file_offset, 0);
        CHECK(!ferror(stream) && !feof(stream));
        CHECK_EQ(fclose(stream), 0);
        /* Only "w" modes truncate. */
        CHECK_EQ(strlen(file_content(name)), mode_table[i].create_rule == 2 ? 0 : 3);
    }

    /* The creation mode is 0666 before the file-creation mask. */
    umask(022);
    /* The trace is cleared again so seam_last_call finds this open and not one from the loop. */
    seam_reset();
    FILE *stream = fopen(name, "w");
    struct SeamTraceEntry open_call = {0};
    CHECK(seam_last_call(CALL_OPEN, &open_call));
    /* 0666 with the mask 022 removed is 0644. */
    CHECK_EQ(open_call.arguments[3], 0644);
    fclose(stream);
    umask(old_mask);
}

static void invalid_modes_open_nothing(void)
{
    /* Each of these texts, and a null mode, must be refused before any system call. */
    static const char *invalid[] = {"x", "", "+", "b", "+r", "br", "R", "W", "A", " r", "x+"};
    harness_group("invalid modes fail without opening anything");
    const char *name = scratch_path("abc");
    int fd = open(name, O_RDONLY);
    /* The loop runs once past the table, and on that last round the mode is NULL. */
    for (unsigned i = 0; i <= COUNT_OF(invalid); i++) {
        const char *mode = i < COUNT_OF(invalid) ? invalid[i] : NULL;
        int free_before = free_slots();
        seam_reset();
        /* errno is set to a value no call stores, so the check after the calls proves that none of
           the three openers wrote errno. */
        errno = UNTOUCHED_ERRNO;
        CHECK(fopen(name, mode) == NULL);
        /* fdopen and __handle_open get the same descriptor on every round. The read after the loop
           shows that neither closed it nor moved it past the first byte. */
        CHECK(fdopen(fd, mode) == NULL);
        CHECK(__handle_open(fd, mode) == NULL);
        CHECK_EQ(seam_count(CALL_OPEN), 0);
        CHECK_EQ(seam_count(CALL_CLOSE), 0);
        CHECK_EQ(errno, UNTOUCHED_ERRNO);
        CHECK_EQ(free_slots(), free_before);
    }
    /* The caller's descriptor is still open. */
    char byte = 0;
    CHECK_EQ(read(fd, &byte, 1), 1);
    CHECK_EQ(byte, 'a');
    close(fd);

    /* freopen with an invalid mode leaves the stream closed. */
    FILE *stream = fopen(name, "r");
    /* A refused mode still leaves the old stream closed: its record is free and owns no buffer,
       and fclose on that record returns 0. */
    CHECK(freopen(name, "q", stream) == NULL);
    CHECK_EQ(stream->stream_kind, KIND_FREE);
    CHECK_EQ(stream->owns_buffer, 0);
    CHECK_EQ(fclose(stream), 0);
}

static void failed_opens(void)
{
    harness_group("a failed open: null, the errno of open, the slot free again");
    const char *name = scratch_path("");
    /* The name is unlinked so both opens below meet a missing file. Neither "r" nor "r+" creates
       one. */
    unlink(name);
    int free_before = free_slots();
    errno = 0;
    CHECK(fopen(name, "r") == NULL);
    CHECK_EQ(errno, ENOENT);
    CHECK(fopen(name, "r+") == NULL);
    CHECK_EQ(free_slots(), free_before);
    /* A failed open must leave no free record marked as owning a buffer. */
    for (int i = 3; i < FOPEN_MAX; i++)
        if (_files[i].stream_kind == KIND_FREE)
            CHECK_EQ(_files[i].owns_buffer, 0);

    /* The kernel's own refusal is passed on as it is. */
    seam_fail(CALL_OPEN, EACCES, 1);
    errno = 0;
    CHECK(fopen(name, "w") == NULL);
    CHECK_EQ(errno, EACCES);
    CHECK(!name_exists(name));
    seam_reset();

    /* A file stream on a directory cannot be written. */
    errno = 0;
    /* /tmp is a directory, so "w" fails with EISDIR and the record is given back. */
    CHECK(fopen("/tmp", "w") == NULL);
    CHECK_EQ(errno, EISDIR);
    CHECK_EQ(free_slots(), free_before);
}

static void reading_and_writing_through_fopen(void)
{
    harness_group("streams from fopen read and write their files");
    const char *name = scratch_path("");
    FILE *out = fopen(name, "w");
    CHECK_EQ(fputs("first line\nsecond", out), 0);
    /* " 42\n" is four characters, so fprintf returns 4. */
    CHECK_EQ(fprintf(out, " %d\n", 42), 4);
    CHECK_EQ(fclose(out), 0);
    CHECK_TEXT(file_content(name), "first line\nsecond 42\n");

    FILE *in = fopen(name, "rb");
    char line[32];
    CHECK(fgets(line, sizeof line, in) == line);
    CHECK_TEXT(line, "first line\n");
    CHECK(fgets(line, sizeof line, in) == line);
    CHECK_TEXT(line, "second 42\n");
    /* The third read meets the end: fgets returns NULL and the end flag is set. */
    CHECK(fgets(line, sizeof line, in) == NULL);
    CHECK(feof(in));
    /* A read-only stream refuses writes. */
    CHECK_EQ(fputc('x', in), EOF);
    CHECK(ferror(in));
    /* Closing a stream in error reports it. */
    CHECK_EQ(fclose(in), -1);

    /* "a" adds to the end; "w" truncates. */
    FILE *append = fopen(name, "a");
    fputs("third\n", append);
    fclose(append);
    CHECK_TEXT(file_content(name), "first line\nsecond 42\nthird\n");
    /* Opening with "w" and closing at once is enough to empty the file. */
    fclose(fopen(name, "w"));
    CHECK_TEXT(file_content(name), "");
}

static void freopen_stdout(void)
{
    harness_group("freopen puts stdout on a file");
    const char *name = scratch_path("old");
    /* freopen keeps the stdout pointer but turns the record into a fully buffered file stream on a
       new descriptor above 2. */
    CHECK(freopen(name, "w", stdout) == stdout);
    CHECK_EQ(stdout->stream_kind, KIND_FILE);
    CHECK(fileno(stdout) > 2);
    CHECK_EQ(stdout->buffering, _IOFBF);
    CHECK_EQ(printf("to the file %d\n", 7), 14);
    CHECK_EQ(puts("and more"), 0);
    /* The 23 bytes written so far ("to the file 7\n" is 14 and "and more\n" is 9) wait in the
       buffer until the fflush. */
    CHECK_TEXT(file_content(name), "");
    CHECK_EQ(fflush(stdout), 0);
    CHECK_TEXT(file_content(name), "to the file 7\nand more\n");

    /* The same record moves on to another file. */
    const char *other = scratch_path("");
    /* The same record moves on to a second file in "a" mode, and the first file keeps its text. */
    CHECK(freopen(other, "a", stdout) == stdout);
    putchar('x');
    CHECK_EQ(fclose(stdout), 0);
    CHECK_TEXT(file_content(other), "x");
    CHECK_TEXT(file_content(name), "to the file 7\nand more\n");
    /* Closing it closed the file, not descriptor 1. */
    CHECK_EQ(write(1, "", 0), 0);

    /* A null stream, a missing file. */
    CHECK(freopen(name, "r", NULL) == NULL);
    unlink(other);
    /* The file is missing, so freopen fails with ENOENT and leaves stdout's record free. main
       therefore runs this test after those that rely on the standard records. */
    CHECK(freopen(other, "r", stdout) == NULL);
    CHECK_EQ(errno, ENOENT);
    CHECK_EQ(stdout->stream_kind, KIND_FREE);
}

static void descriptor_openers(void)
{
    harness_group("fdopen, __handle_open and __handle_reopen");
    const char *name = scratch_path("0123456789");

    /* fdopen opens /dev/null with the mode and gives that descriptor back. */
    int fd = open(name, O_RDWR);
    seam_reset();
    FILE *stream = fdopen(fd, "r+");
    CHECK(stream != NULL);
    struct SeamTraceEntry call = {0};
    CHECK_EQ(seam_count(CALL_OPEN), 1);
    CHECK(seam_last_call(CALL_OPEN, &call));
    /* fdopen makes one open of "/dev/null" with the "r+" flags from mode_table and closes the
       descriptor that open returns, never the caller's. The stream then uses the caller's fd. */
    CHECK_TEXT((const char *)call.arguments[1], "/dev/null");
    CHECK_EQ(call.arguments[2], 0x8102);
    CHECK_EQ(seam_count(CALL_CLOSE), 1);
    CHECK(seam_last_call(CALL_CLOSE, &call));
    CHECK(call.arguments[0] != (uint32_t)fd);
    CHECK_EQ(fileno(stream), fd);
    CHECK_EQ(getc(stream), '0');
    /* After seeking to the end of the ten bytes, "ab" lands at offset 10, giving "0123456789ab"
       once fclose has closed fd itself. */
    CHECK_EQ(fseek(stream, 0, SEEK_END), 0);
    CHECK_EQ(fputs("ab", stream), 0);
    seam_reset();
    CHECK_EQ(fclose(stream), 0);
    CHECK(seam_last_call(CALL_CLOSE, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)fd);
    CHECK_TEXT(file_content(name), "0123456789ab");

    /* __handle_open opens nothing. */
    fd = open(name, O_RDONLY);
    seam_reset();
    /* __handle_open makes no open call and still sets up a binary record with a 4096-byte buffer. */
    stream = __handle_open(fd, "rb");
    CHECK(stream != NULL);
    CHECK_EQ(seam_count(CALL_OPEN), 0);
    CHECK_EQ(fileno(stream), fd);
    CHECK_EQ(stream->is_binary, 1);
    CHECK_EQ(stream->buf_capacity, 4096);
    CHECK_EQ(getc(stream), '0');

    /* __handle_reopen closes the record first, then takes the descriptor. */
    int second = open(name, O_RDONLY);
    /* The new descriptor is placed at offset 5, so the first getc returning '5' shows that the
       stream reads on from where the descriptor already stands. */
    lseek(second, 5, SEEK_SET);
    seam_reset();
    CHECK(__handle_reopen(second, "r", stream) == stream);
    /* Exactly one close is made, on the old descriptor, before the record takes the new one. */
    CHECK_EQ(seam_count(CALL_CLOSE), 1);
    CHECK(seam_last_call(CALL_CLOSE, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)fd);
    CHECK_EQ(fileno(stream), second);
    CHECK_EQ(getc(stream), '5');
    /* With a bad mode the record is still closed and left free. A null stream gives NULL. */
    CHECK(__handle_reopen(second, "z", stream) == NULL);
    CHECK_EQ(stream->stream_kind, KIND_FREE);
    CHECK(__handle_reopen(second, "r", NULL) == NULL);
}

static void remove_and_rename(void)
{
    harness_group("remove and rename");
    const char *name = scratch_path("x");
    const char *other = scratch_path("");
    /* other is made empty and then unlinked so that rename has a target name that does not exist. */
    unlink(other);
    CHECK_EQ(rename(name, other), 0);
    CHECK(!name_exists(name));
    CHECK_TEXT(file_content(other), "x");
    CHECK_EQ(remove(other), 0);
    CHECK(!name_exists(other));
    errno = 0;
    CHECK_EQ(remove(other), -1);
    CHECK_EQ(errno, ENOENT);
    errno = 0;
    /* Removing a directory must fail. The test does not fix which errno it sets. */
    CHECK_EQ(remove("/tmp"), -1);
    CHECK(errno != 0);
}

static void full_stream_table(void)
{
    harness_group("a full stream table");
    const char *name = scratch_path("abc");
    FILE *streams[32];
    int opened = 0;
    for (int i = 0; i < 32; i++) {
        streams[i] = fopen(name, "r");
        opened += streams[i] != NULL;
    }
    /* After 32 opens free_slots must be 0, so the table must have exactly 32 records past the
       standard three. */
    CHECK_EQ(opened, 32);
    CHECK_EQ(free_slots(), 0);
    for (int i = 0; i < 32; i++)
        for (int j = 0; j < i; j++)
            CHECK(streams[i] != streams[j]);

    /* With the table full, all four openers fail with EMFILE. The open count of zero afterwards
       shows they fail before any open call is made. */
    seam_reset();
    errno = 0;
    CHECK(fopen(name, "r") == NULL);
    CHECK_EQ(errno, EMFILE);
    errno = 0;
    CHECK(fdopen(0, "r") == NULL);
    CHECK_EQ(errno, EMFILE);
    errno = 0;
    CHECK(__handle_open(0, "r") == NULL);
    CHECK_EQ(errno, EMFILE);
    errno = 0;
    CHECK(tmpfile() == NULL);
    CHECK_EQ(errno, EMFILE);
    /* Nothing was opened, and the standard streams are as they were. */
    CHECK_EQ(seam_count(CALL_OPEN), 0);
    for (int i = 0; i < 3; i++) {
        CHECK_EQ(_files[i].stream_kind, KIND_CONSOLE);
        CHECK_EQ(_files[i].descriptor, i);
    }
    /* Every stream still reads its own file. */
    int intact = 0;
    /* Each stream must still read 'a' then 'b' from its own position in the file. */
    for (int i = 0; i < 32; i++)
        intact += getc(streams[i]) == 'a' && getc(streams[i]) == 'b';
    CHECK_EQ(intact, 32);

    /* A closed record is handed out again. */
    CHECK_EQ(fclose(streams[17]), 0);
    FILE *again = fopen(name, "r");
    CHECK(again == streams[17]);
    CHECK_EQ(getc(again), 'a');
    for (int i = 0; i < 32; i++)
        CHECK_EQ(fclose(streams[i]), 0);
    CHECK_EQ(free_slots(), 32);
}

/* ---- threads opening at the same time */

enum { RACERS = 2, OPENS_EACH = 15, REOPENS = 60 };
/* These globals are set before the threads are resumed and read only after all of them have been
   waited for. */
static const char *race_file;
static FILE *race_streams[RACERS][OPENS_EACH];
static FILE *reopened;
static int reopen_failures;

/* Each opener writes only its own row of race_streams, so the openers never store into the same
   element. */
static int32_t open_many(void *data)
{
    int racer = (int)(intptr_t)data;
    for (int i = 0; i < OPENS_EACH; i++)
        race_streams[racer][i] = fopen(race_file, "r");
    return 0;
}

/* Moves its own stream from file to file: while it is between two files,
 * no other thread may be handed its record. */
static int32_t reopen_often(void *data)
{
    (void)data;
    /* Modes alternate between "r" and "rb" for 60 rounds. Any freopen that does not return the
       same pointer is counted as a failure. */
    for (int i = 0; i < REOPENS; i++)
        if (freopen(race_file, i % 2 ? "r" : "rb", reopened) != reopened)
            reopen_failures++;
    return 0;
}

static void racing_opens(void)
{
    harness_group("threads opening streams at the same time get different records");
    race_file = scratch_path("race");
    reopened = fopen(race_file, "r");
    /* There are two opener threads plus the reopener thread. */
    thread_ident threads[RACERS + 1];
    for (int i = 0; i < RACERS; i++)
        threads[i] = spawn_thread(open_many, "opener", NORMAL_PRIORITY, (void *)(intptr_t)i);
    threads[RACERS] = spawn_thread(reopen_often, "reopener", NORMAL_PRIORITY, NULL);
    for (int i = 0; i <= RACERS; i++)
        resume_thread(threads[i]);
    for (int i = 0; i <= RACERS; i++) {
        status_code result;
        wait_for_thread(threads[i], &result);
    }
    CHECK_EQ(reopen_failures, 0);
    FILE **all = &race_streams[0][0];
    int opened = 0, distinct = 1;
    /* Thirty streams must be open, each different from every other and from the reopened record. */
    for (int i = 0; i < RACERS * OPENS_EACH; i++) {
        opened += all[i] != NULL;
        distinct &= all[i] != reopened;
        for (int j = 0; j < i; j++)
            distinct &= all[i] != all[j];
    }
    CHECK_EQ(opened, RACERS * OPENS_EACH);
    CHECK(distinct);
    /* Each stream, including the reopened one, must read 'r', the first byte of "race". */
    for (int i = 0; i < RACERS * OPENS_EACH; i++)
        CHECK_EQ(getc(all[i]), 'r');
    CHECK_EQ(getc(reopened), 'r');
    for (int i = 0; i < RACERS * OPENS_EACH; i++)
        fclose(all[i]);
    CHECK_EQ(fclose(reopened), 0);
    CHECK_EQ(free_slots(), 32);
}

int main(void)
{
    mode_table_reaches_kernel();
    invalid_modes_open_nothing();
    failed_opens();
    reading_and_writing_through_fopen();
    descriptor_openers();
    remove_and_rename();
    full_stream_table();
    racing_opens();
    /* freopen_stdout runs after full_stream_table and racing_opens because it leaves stdout's
       record free, while full_stream_table requires the three standard records to be console
       streams. */
    freopen_stdout();
    remove_scratch_files();
    return harness_finish();
}
