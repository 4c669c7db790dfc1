/* Positions of streams: ftell, fseek and ungetc together while reading,
 * writing and appending, seeks past the end, 64-bit positions beyond 4 GiB,
 * fgetpos/fsetpos, rewind, and the failures (errno "File Position Error"). */
#include "open_fixtures.h"
#include <status.h>

#define FPOS_ERROR ERR_POSIX_FPOS

static void reading_with_pushed_back_bytes(void)
{
    harness_group("reading: ftell, ungetc and fseek from the current position");
    const char *name = scratch_path("0123456789");
    FILE *stream = fopen(name, "r");
    CHECK_EQ(ftell(stream), 0);
    CHECK_EQ(getc(stream), '0');
    CHECK_EQ(getc(stream), '1');
    CHECK_EQ(ftell(stream), 2);
    CHECK_EQ(ungetc('X', stream), 'X');
    CHECK_EQ(ftell(stream), 1);
    CHECK_EQ(ungetc('Y', stream), 'Y');
    CHECK_EQ(ftell(stream), 0);
    CHECK_EQ(getc(stream), 'Y');
    CHECK_EQ(ftell(stream), 1);
    /* Seeking to where the stream is drops the pushed-back byte: the next
     * read is the file's own byte at that offset. */
    CHECK_EQ(fseek(stream, 0, SEEK_CUR), 0);
    CHECK_EQ(ftell(stream), 1);
    CHECK_EQ(getc(stream), '1');
    CHECK_EQ(fseek(stream, 2, SEEK_CUR), 0);
    CHECK_EQ(getc(stream), '4');

    /* Pushed back onto a stream that had just been moved (no window yet). */
    CHECK_EQ(fseek(stream, 6, SEEK_SET), 0);
    CHECK_EQ(ungetc('Z', stream), 'Z');
    CHECK_EQ(ftell(stream), 5);
    CHECK_EQ(getc(stream), 'Z');
    CHECK_EQ(ftell(stream), 6);
    CHECK_EQ(getc(stream), '6');
    CHECK_EQ(ftell(stream), 7);

    /* A byte pushed back at the very start: ftell gives -1, and a move from
     * there counts from 0 instead of failing. */
    CHECK_EQ(fseek(stream, 0, SEEK_SET), 0);
    CHECK_EQ(ungetc('W', stream), 'W');
    CHECK_EQ(ftell(stream), -1);
    CHECK_EQ(fseek(stream, 0, SEEK_CUR), 0);
    CHECK(!ferror(stream));
    CHECK_EQ(ftell(stream), 0);
    CHECK_EQ(getc(stream), '0');
    CHECK_EQ(ungetc('W', stream), 'W');
    CHECK_EQ(ungetc('V', stream), 'V');
    CHECK_EQ(fseek(stream, 3, SEEK_CUR), 0);
    CHECK_EQ(getc(stream), '3');

    /* From the end; reading past it sets end of file, a seek clears it. */
    CHECK_EQ(fseek(stream, -3, SEEK_END), 0);
    CHECK_EQ(ftell(stream), 7);
    char rest[8];
    CHECK_EQ(fread(rest, 1, sizeof rest, stream), 3);
    CHECK(feof(stream));
    CHECK_EQ(ftell(stream), 10);
    CHECK_EQ(fseek(stream, 0, SEEK_SET), 0);
    CHECK(!feof(stream));
    CHECK_EQ(getc(stream), '0');
    fclose(stream);
}

static void windows_across_blocks(void)
{
    harness_group("positions across 512-byte windows");
    static char content[1500];
    for (int i = 0; i < (int)sizeof content; i++)
        content[i] = (char)('a' + i % 26);
    const char *name = scratch_path("");
    put_file(name, content, sizeof content);
    FILE *stream = fopen(name, "r");
    static const long offsets[] = {0, 511, 512, 513, 1023, 1499, 700, 3};
    for (unsigned i = 0; i < COUNT_OF(offsets); i++) {
        CHECK_EQ(fseek(stream, offsets[i], SEEK_SET), 0);
        CHECK_EQ(getc(stream), content[offsets[i]]);
        CHECK_EQ(ftell(stream), offsets[i] + 1);
        /* Reading on through the window's end keeps the count. */
        if (offsets[i] < 1400) {
            char block[90];
            CHECK_EQ(fread(block, 1, sizeof block, stream), sizeof block);
            CHECK_EQ(ftell(stream), offsets[i] + 91);
            CHECK_EQ(block[89], content[offsets[i] + 90]);
        }
    }
    fclose(stream);
}

static void writing_positions(void)
{
    harness_group("writing: buffered output counts, a seek writes it out");
    const char *name = scratch_path("");
    FILE *stream = fopen(name, "w+");
    CHECK_EQ(fputs("hello", stream), 0);
    CHECK_EQ(ftell(stream), 5);
    CHECK_TEXT(file_content(name), "");
    CHECK_EQ(fseek(stream, 0, SEEK_SET), 0);
    CHECK_TEXT(file_content(name), "hello");
    CHECK_EQ(getc(stream), 'h');
    CHECK_EQ(getc(stream), 'e');
    CHECK_EQ(ftell(stream), 2);
    /* From reading to writing through a seek to where the stream is. */
    CHECK_EQ(fseek(stream, 0, SEEK_CUR), 0);
    CHECK_EQ(fputs("XY", stream), 0);
    CHECK_EQ(ftell(stream), 4);
    CHECK_EQ(fflush(stream), 0);
    CHECK_TEXT(file_content(name), "heXYo");
    CHECK_EQ(fseek(stream, 0, SEEK_END), 0);
    CHECK_EQ(ftell(stream), 5);
    fclose(stream);
}

static void append_positions(void)
{
    harness_group("append: writes land at the end, and ftell says so");
    const char *name = scratch_path("abc");
    FILE *stream = fopen(name, "a");
    CHECK_EQ(fputs("de", stream), 0);
    CHECK_EQ(ftell(stream), 5);
    CHECK_TEXT(file_content(name), "abcde");
    /* A seek elsewhere does not move where writes go. */
    CHECK_EQ(fseek(stream, 0, SEEK_SET), 0);
    CHECK_EQ(ftell(stream), 0);
    CHECK_EQ(fputc('f', stream), 'f');
    CHECK_EQ(ftell(stream), 6);
    CHECK_EQ(fclose(stream), 0);
    CHECK_TEXT(file_content(name), "abcdef");

    stream = fopen(name, "a+");
    CHECK_EQ(getc(stream), 'a');
    CHECK_EQ(ftell(stream), 1);
    CHECK_EQ(fseek(stream, 0, SEEK_CUR), 0);
    CHECK_EQ(fputs("gh", stream), 0);
    CHECK_EQ(ftell(stream), 8);
    /* Reading where the stream is after writing: at the end. */
    CHECK_EQ(fseek(stream, 0, SEEK_CUR), 0);
    CHECK_EQ(ftell(stream), 8);
    CHECK_EQ(getc(stream), EOF);
    CHECK(feof(stream));
    CHECK_EQ(fseek(stream, -3, SEEK_END), 0);
    CHECK_EQ(getc(stream), 'f');
    CHECK_EQ(ftell(stream), 6);
    /* After fflush the next phase starts at the descriptor's position. */
    CHECK_EQ(fflush(stream), 0);
    CHECK_EQ(fputc('i', stream), 'i');
    CHECK_EQ(fflush(stream), 0);
    CHECK_EQ(ftell(stream), 9);
    CHECK_EQ(fseek(stream, -4, SEEK_CUR), 0);
    char tail[8] = {0};
    CHECK_EQ(fread(tail, 1, 7, stream), 4);
    CHECK_TEXT(tail, "fghi");
    CHECK_EQ(ftell(stream), 9);
    fclose(stream);
    CHECK_TEXT(file_content(name), "abcdefghi");

    /* ftell leaves a line-buffered append stream line-buffered. */
    stream = fopen(name, "a");
    CHECK_EQ(setvbuf(stream, NULL, _IOLBF, 64), 0);
    CHECK_EQ(fputc('x', stream), 'x');
    CHECK_EQ(ftell(stream), 10);
    CHECK_EQ(fputs("y\n", stream), 0);
    CHECK_TEXT(file_content(name), "abcdefghixy\n");
    fclose(stream);
}

static void past_the_end(void)
{
    harness_group("seeking past the end leaves a hole of zero bytes");
    const char *name = scratch_path("");
    FILE *stream = fopen(name, "w+");
    fputs("ab", stream);
    CHECK_EQ(fseek(stream, 10, SEEK_SET), 0);
    CHECK_EQ(ftell(stream), 10);
    CHECK_EQ(fputc('z', stream), 'z');
    CHECK_EQ(ftell(stream), 11);
    rewind(stream);
    unsigned char all[16];
    CHECK_EQ(fread(all, 1, sizeof all, stream), 11);
    CHECK(all[0] == 'a' && all[1] == 'b' && all[10] == 'z');
    int zeros = 0;
    for (int i = 2; i < 10; i++)
        zeros += all[i] == 0;
    CHECK_EQ(zeros, 8);

    /* Reading beyond the end finds nothing; the position stays. */
    CHECK_EQ(fseek(stream, 100, SEEK_SET), 0);
    CHECK_EQ(getc(stream), EOF);
    CHECK(feof(stream) && !ferror(stream));
    CHECK_EQ(ftell(stream), 100);
    fclose(stream);
}

static void beyond_four_gibibytes(void)
{
    harness_group("64-bit positions beyond 4 GiB (a sparse file)");
    const long long far = (5LL << 30) + 3;
    const char *name = scratch_path("start");
    FILE *stream = fopen(name, "r+");
    CHECK_EQ(_fseek(stream, far, SEEK_SET), 0);
    CHECK_EQ(_ftell(stream), far);
    /* ftell gives the low 32 bits. */
    CHECK_EQ(ftell(stream), (long)0x40000003);
    CHECK_EQ(fputs("END", stream), 0);
    CHECK_EQ(_ftell(stream), far + 3);
    fpos_t mark;
    CHECK_EQ(fgetpos(stream, &mark), 0);
    CHECK_EQ(mark, far + 3);

    rewind(stream);
    CHECK_EQ(getc(stream), 's');
    CHECK_EQ(fsetpos(stream, &mark), 0);
    CHECK_EQ(_ftell(stream), far + 3);
    CHECK_EQ(_fseek(stream, -3, SEEK_CUR), 0);
    char text[4] = {0};
    CHECK_EQ(fread(text, 1, 3, stream), 3);
    CHECK_TEXT(text, "END");
    /* A 32-bit offset is sign-extended: -1 from the end, not 4 GiB - 1. */
    CHECK_EQ(fseek(stream, -1L, SEEK_END), 0);
    CHECK_EQ(_ftell(stream), far + 2);
    CHECK_EQ(getc(stream), 'D');
    CHECK_EQ(_fseek(stream, 0, SEEK_END), 0);
    CHECK_EQ(_ftell(stream), far + 3);
    struct stat status;
    CHECK_EQ(fstat(fileno(stream), &status), 0);
    CHECK_EQ(status.st_size, far + 3);

    /* A window at a 512-byte boundary of the far part of the file. */
    CHECK_EQ(_fseek(stream, far - 515, SEEK_SET), 0);
    char block[600];
    CHECK_EQ(fread(block, 1, sizeof block, stream), 518);
    CHECK(block[515] == 'E' && block[517] == 'D' && block[0] == 0);
    CHECK_EQ(_ftell(stream), far + 3);
    fclose(stream);
    unlink(name);
}

static void position_failures(void)
{
    harness_group("failures: -1 and File Position Error");
    /* A string stream has no position. */
    FILE text;
    memset(&text, 0, sizeof text);
    text.stream_kind = KIND_STRING;
    errno = 0;
    CHECK_EQ(ftell(&text), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    errno = 0;
    CHECK_EQ(_ftell(NULL), -1);
    CHECK_EQ(errno, FPOS_ERROR);

    const char *name = scratch_path("abcdef");
    FILE *stream = fopen(name, "r");
    CHECK_EQ(getc(stream), 'a');

    /* The kernel refuses the move. */
    seam_fail(CALL_LSEEK, EIO, 1);
    errno = 0;
    CHECK_EQ(fseek(stream, 1, SEEK_SET), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    CHECK(ferror(stream));
    seam_reset();
    /* A stream in error has no position: ftell fails, fgetpos says 1, and
     * a move relative to it fails instead of counting from 0. */
    errno = 0;
    CHECK_EQ(ftell(stream), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    fpos_t position = 99;
    CHECK_EQ(fgetpos(stream, &position), 1);
    CHECK_EQ(position, -1);
    CHECK_EQ(fseek(stream, 3, SEEK_CUR), -1);
    CHECK_EQ(lseek(fileno(stream), 0, SEEK_CUR), 6);

    /* rewind clears both indicators. */
    clearerr(stream);
    CHECK_EQ(fseek(stream, 0, SEEK_END), 0);
    CHECK_EQ(getc(stream), EOF);
    CHECK(feof(stream));
    CHECK_EQ(fputc('x', stream), EOF);
    CHECK(ferror(stream));
    rewind(stream);
    CHECK(!feof(stream) && !ferror(stream));
    CHECK_EQ(ftell(stream), 0);
    CHECK_EQ(getc(stream), 'a');

    /* Before the start; an unknown whence. */
    errno = 0;
    CHECK_EQ(fseek(stream, -1, SEEK_SET), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    CHECK(ferror(stream));
    rewind(stream);
    CHECK_EQ(fseek(stream, 0, 3), -1);
    CHECK(ferror(stream));
    rewind(stream);
    CHECK_EQ(getc(stream), 'a');

    /* A closed stream moves nothing (its descriptor field reads 0). */
    fclose(stream);
    seam_reset();
    errno = 0;
    CHECK_EQ(fseek(stream, 0, SEEK_END), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    CHECK_EQ(seam_count(CALL_LSEEK), 0);
    CHECK_EQ(fsetpos(stream, NULL), -1);
    CHECK_EQ(fgetpos(stream, NULL), 1);
}

static void write_failure_during_seek(void)
{
    harness_group("a seek whose pending output cannot be written");
    const char *name = scratch_path("");
    FILE *stream = fopen(name, "w");
    fputs("pending", stream);
    seam_fail(3 /* write */, ENOSPC, 1);
    errno = 0;
    CHECK_EQ(fseek(stream, 0, SEEK_SET), -1);
    CHECK_EQ(errno, FPOS_ERROR);
    CHECK(ferror(stream));
    seam_reset();
    /* The bytes were not dropped: after clearerr a flush writes them. */
    clearerr(stream);
    CHECK_EQ(fflush(stream), 0);
    CHECK_TEXT(file_content(name), "pending");
    fclose(stream);
}

int main(void)
{
    reading_with_pushed_back_bytes();
    windows_across_blocks();
    writing_positions();
    append_positions();
    past_the_end();
    beyond_four_gibibytes();
    position_failures();
    write_failure_during_seek();
    remove_scratch_files();
    return harness_finish();
}
