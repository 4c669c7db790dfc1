/* Temporary names and files: the names tmpnam makes, the streams tmpfile
 * makes, and the removal of their files when the streams are closed. */
#include "open_fixtures.h"
#include <stdlib.h>

static const char temporary_prefix[] = "/tmp/temp";

/* The counter value of a temporary name, or -1 when it is not one:
 * "/tmp/temp" and eight upper-case hexadecimal digits. */
static long long temporary_number(const char *name)
{
    if (strncmp(name, temporary_prefix, 9) != 0 || strlen(name) != 17)
        return -1;
    long long value = 0;
    for (int i = 9; i < 17; i++) {
        char c = name[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

static void temporary_name_of(long long number, char *name)
{
    strcpy(name, temporary_prefix);
    for (int i = 16; i >= 9; i--) {
        name[i] = "0123456789ABCDEF"[number & 15];
        number >>= 4;
    }
    name[17] = 0;
}

/* The name of the file open on `stream`'s descriptor. */
static const char *name_of(FILE *stream)
{
    static char name[256];
    char link[32];
    sprintf(link, "/proc/self/fd/%d", fileno(stream));
    ssize_t length = readlink(link, name, sizeof name - 1);
    name[length > 0 ? length : 0] = 0;
    return name;
}

static void names(void)
{
    harness_group("tmpnam");
    /* A fresh team starts at 0: the first name is the first of the names
     * "/tmp/temp00000000", "/tmp/temp00000001", ... that nothing uses, and
     * every name before it is in use. */
    char *first = tmpnam(NULL);
    long long first_number = temporary_number(first);
    CHECK(first_number >= 0);
    CHECK(!name_exists(first));
    int skipped_in_use = 1;
    for (long long number = 0; number < first_number && number < 4096; number++) {
        char name[18];
        temporary_name_of(number, name);
        if (!name_exists(name))
            skipped_in_use = 0;
    }
    CHECK(skipped_in_use);
    CHECK(first_number < 4096);

    /* The same buffer, a different (later) name. */
    char *second = tmpnam(NULL);
    CHECK(second == first);
    long long second_number = temporary_number(second);
    CHECK(second_number > first_number);

    /* Into the caller's buffer: 18 bytes and no more. */
    char buffer[40];
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK(tmpnam(buffer) == buffer);
    long long third_number = temporary_number(buffer);
    CHECK(third_number > second_number);
    CHECK(harness_untouched(buffer + 18, sizeof buffer - 18));

    /* A name in use is skipped. */
    char taken[18];
    temporary_name_of(third_number + 1, taken);
    put_file(taken, "in use", 6);
    tmpnam(buffer);
    CHECK(temporary_number(buffer) > third_number + 1);
    CHECK(!name_exists(buffer));
    CHECK_TEXT(file_content(taken), "in use");
    unlink(taken);
    CHECK(L_tmpnam >= 18);
}

static void temporary_streams(void)
{
    harness_group("tmpfile: a read-write binary stream on a new file");
    mode_t old_mask = umask(0);
    seam_reset();
    FILE *stream = tmpfile();
    umask(old_mask);
    CHECK(stream != NULL);
    struct SeamTraceEntry call = {0};
    CHECK(seam_last_call(CALL_OPEN, &call));
    /* Create, truncate, read and write, and exclusively (a name taken
     * since it was checked is not shared). */
    CHECK_EQ(call.arguments[2], 0x8702);
    CHECK_EQ(call.arguments[3], 0666);
    CHECK_EQ(stream->stream_kind, KIND_FILE);
    CHECK_EQ(stream->access, 3);
    CHECK_EQ(stream->create_rule, 2);
    CHECK_EQ(stream->is_binary, 1);
    CHECK_EQ(stream->buffering, _IOFBF);
    CHECK_EQ(stream->buf_capacity, 4096);

    char name[256];
    strcpy(name, name_of(stream));
    CHECK(temporary_number(name) >= 0);
    CHECK_TEXT((const char *)call.arguments[1], name);
    CHECK(name_exists(name));
    CHECK_EQ(fputs("scratch data", stream), 0);
    rewind(stream);
    char text[16] = {0};
    CHECK_EQ(fread(text, 1, 15, stream), 12);
    CHECK_TEXT(text, "scratch data");
    CHECK_EQ(fclose(stream), 0);
    CHECK(!name_exists(name));

    /* freopen closes it first: the file goes as well. */
    stream = tmpfile();
    strcpy(name, name_of(stream));
    const char *other = scratch_path("");
    CHECK(freopen(other, "w", stream) == stream);
    CHECK(!name_exists(name));
    fclose(stream);

    /* Records of the table are freed for reuse: more files, one after the
     * other, than the table has records. */
    int made = 0, removed = 0;
    for (int i = 0; i < 40; i++) {
        stream = tmpfile();
        if (!stream)
            continue;
        made++;
        strcpy(name, name_of(stream));
        fclose(stream);
        removed += !name_exists(name);
    }
    CHECK_EQ(made, 40);
    CHECK_EQ(removed, 40);

    /* 32 at once, all different. */
    FILE *streams[32];
    static char names_open[32][256];
    made = 0;
    for (int i = 0; i < 32; i++) {
        streams[i] = tmpfile();
        if (streams[i]) {
            made++;
            strcpy(names_open[i], name_of(streams[i]));
        }
    }
    CHECK_EQ(made, 32);
    int distinct = 1;
    for (int i = 0; i < 32 && made == 32; i++)
        for (int j = 0; j < i; j++)
            distinct &= strcmp(names_open[i], names_open[j]) != 0;
    CHECK(distinct);
    removed = 0;
    for (int i = 0; i < 32 && made == 32; i++) {
        fclose(streams[i]);
        removed += !name_exists(names_open[i]);
    }
    CHECK_EQ(removed, 32);
}

static void creation_failures(void)
{
    harness_group("tmpfile when the creation fails");
    /* A name taken between the check and the creation: the next one. */
    seam_reset();
    seam_fail(CALL_OPEN, EEXIST, 1);
    FILE *stream = tmpfile();
    CHECK(stream != NULL);
    CHECK_EQ(seam_count(CALL_OPEN), 2);
    char name[256];
    strcpy(name, name_of(stream));
    fclose(stream);
    CHECK(!name_exists(name));

    /* Always taken: tmpfile gives up. */
    int free_before = free_slots();
    seam_fail(CALL_OPEN, EEXIST, 0);
    errno = 0;
    CHECK(tmpfile() == NULL);
    CHECK_EQ(errno, EEXIST);
    seam_reset();

    /* Any other refusal is final. */
    seam_fail(CALL_OPEN, EACCES, 1);
    errno = 0;
    CHECK(tmpfile() == NULL);
    CHECK_EQ(errno, EACCES);
    CHECK_EQ(seam_count(CALL_OPEN), 1);
    seam_reset();
    CHECK_EQ(free_slots(), free_before);
    for (int i = 3; i < FOPEN_MAX; i++)
        if (_files[i].stream_kind == KIND_FREE)
            CHECK_EQ(_files[i].owns_buffer, 0);
    /* The failed attempts left no record taken. */
    int made = 0;
    for (int i = 0; i < 36; i++) {
        stream = tmpfile();
        made += stream != NULL;
        fclose(stream);
    }
    CHECK_EQ(made, 36);
}

static void descriptor_zero(void)
{
    harness_group("descriptor 0: a temporary file like any other");
    /* The name of a temporary file that was closed and removed is taken
     * again by someone else's file. */
    FILE *stream = tmpfile();
    char name[256];
    strcpy(name, name_of(stream));
    fclose(stream);
    put_file(name, "someone else's", 14);

    /* A plain file stream on descriptor 0 is closed: nothing is removed. */
    const char *plain = scratch_path("plain");
    close(0);
    stream = fopen(plain, "r");
    CHECK_EQ(fileno(stream), 0);
    CHECK_EQ(fclose(stream), 0);
    CHECK(name_exists(plain));
    CHECK_TEXT(file_content(name), "someone else's");
    unlink(name);

    /* A temporary file on descriptor 0 is removed when closed. */
    stream = tmpfile();
    CHECK_EQ(fileno(stream), 0);
    strcpy(name, name_of(stream));
    CHECK(name_exists(name));
    CHECK_EQ(fclose(stream), 0);
    CHECK(!name_exists(name));
}

int main(void)
{
    names();
    temporary_streams();
    creation_failures();
    descriptor_zero();
    remove_scratch_files();
    return harness_finish();
}
