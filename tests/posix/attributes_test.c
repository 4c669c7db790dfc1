/* Attributes, indices and queries against a fixture tree in /tmp (a host
 * volume) and one in /boot (the system's own volume). */
#include "harness.h"
#include "test_seam.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fs_attr.h>
#include <fs_info.h>
#include <fs_query.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Stored in errno before a call, so a later check can tell that the call did not change errno. */
#define ERRNO_UNTOUCHED 0x5EED

/* Built in main from the process id, so runs side by side never share a folder, a boot folder or
   index names. */
static char folder[128];
static char boot_folder[128];
static char color_index[64];
static char rank_index[64];

/* Writes "base/name" into out, which must be large enough, and returns out so the result can be
   passed straight to a call. */
static char *path_in(char *out, const char *base, const char *name)
{
    sprintf(out, "%s/%s", base, name);
    return out;
}

/* Creates or truncates the file for reading and writing; a failed open comes back as -1 after a
   failed CHECK. */
static int make_file(const char *base, const char *name)
{
    char path[256];
    int fd = open(path_in(path, base, name), O_RDWR | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    return fd;
}

/* Values of several sizes, up to well past what the host keeps with a node. */
static void test_round_trips(void)
{
    harness_group("typed values of many sizes round-trip");
    /* Sizes on both sides of 1024 test that boundary; the largest is 1 MiB, the size of the
       buffers below. */
    static const size_t sizes[] = {0, 1, 17, 1000, 1024, 1025, 4000, 70000, 1 << 20};
    int fd = make_file(folder, "values");
    static unsigned char data[(1 << 20) + 16];
    static unsigned char back[(1 << 20) + 16];
    for (size_t i = 0; i < COUNT_OF(sizes); i++) {
        size_t size = sizes[i];
        for (size_t j = 0; j < size; j++) data[j] = (unsigned char)(j * 31 + i);
        /* Each size is written with its own type, ATTR_TYPE_RAW plus its index, so the stat also
           shows that every write replaced the type. */
        CHECK_EQ(fs_write_attr(fd, "blob", ATTR_TYPE_RAW + (uint32_t)i, 0, data, size), size);
        struct attr_info info;
        CHECK_EQ(fs_stat_attr(fd, "blob", &info), 0);
        CHECK_EQ(info.type, ATTR_TYPE_RAW + (uint32_t)i);
        CHECK_EQ(info.size, size);
        /* The canary past size shows the read copied exactly size bytes, although it was offered
           up to 1 MiB. */
        harness_fill(back, HARNESS_CANARY, sizeof back);
        CHECK_EQ(fs_read_attr(fd, "blob", 0, 0, back, sizeof back - 16), size);
        CHECK(memcmp(back, data, size) == 0);
        CHECK(harness_untouched(back + size, sizeof back - size));
    }

    harness_group("a write ends the value after its bytes; a gap reads as zeros");
    CHECK_EQ(fs_write_attr(fd, "text", ATTR_TYPE_STRING, 0, "a long first value", 19), 19);
    /* Rewriting at offset 0 with 6 bytes shrinks the 19-byte value to 6 bytes rather than
       overlaying its start. */
    CHECK_EQ(fs_write_attr(fd, "text", ATTR_TYPE_STRING, 0, "short", 6), 6);
    char text[64];
    CHECK_EQ(fs_read_attr(fd, "text", 0, 0, text, sizeof text), 6);
    CHECK_TEXT(text, "short");
    /* "end" and its zero at offset 8 leave bytes 6 and 7 as a gap. The value is then 12 bytes:
       "short", its zero, two gap zeros, "end" and its zero. */
    CHECK_EQ(fs_write_attr(fd, "text", ATTR_TYPE_STRING, 8, "end", 4), 4);
    memset(text, 'x', sizeof text);
    CHECK_EQ(fs_read_attr(fd, "text", 0, 0, text, sizeof text), 12);
    CHECK(memcmp(text, "short\0\0\0end", 12) == 0);
    /* Two bytes from offset 9 are "nd"; a read from offset 100, past the end, gives 0 bytes rather
       than an error. */
    CHECK_EQ(fs_read_attr(fd, "text", 0, 9, text, 2), 2);
    CHECK(memcmp(text, "nd", 2) == 0);
    CHECK_EQ(fs_read_attr(fd, "text", 0, 100, text, 2), 0);
    /* Growing a small value past what the host keeps moves it aside. */
    CHECK_EQ(fs_write_attr(fd, "text", ATTR_TYPE_STRING, 5000, "far", 3), 3);
    /* Offset 5000 plus 3 bytes makes a 5003-byte value: the old 12 bytes first, zeros up to 4999,
       then "far". */
    CHECK_EQ(fs_read_attr(fd, "text", 0, 0, back, sizeof back), 5003);
    CHECK(memcmp(back, "short\0\0\0end", 12) == 0 && back[4999] == 0 && memcmp(back + 5000, "far", 3) == 0);

    harness_group("missing attributes and bad arguments");
    errno = 0;
    CHECK_EQ(fs_read_attr(fd, "absent", 0, 0, text, 4), -1);
    CHECK_EQ(errno, ENOENT);
    errno = 0;
    CHECK_EQ(fs_remove_attr(fd, "absent"), -1);
    CHECK_EQ(errno, ENOENT);
    errno = 0;
    /* An empty name is refused with EINVAL, and so is a negative offset below. */
    CHECK_EQ(fs_write_attr(fd, "", ATTR_TYPE_STRING, 0, "x", 1), -1);
    CHECK_EQ(errno, EINVAL);
    errno = 0;
    CHECK_EQ(fs_write_attr(fd, "text", ATTR_TYPE_STRING, -1, "x", 1), -1);
    CHECK_EQ(errno, EINVAL);
    errno = 0;
    /* Descriptor 999 is taken to be unopened; only a nonzero errno is required. */
    CHECK_EQ(fs_read_attr(999, "text", 0, 0, text, 4), -1);
    CHECK(errno != 0);
    CHECK_EQ(fs_remove_attr(fd, "blob"), 0);
    CHECK_EQ(fs_remove_attr(fd, "text"), 0);
    struct attr_info info;
    CHECK_EQ(fs_stat_attr(fd, "text", &info), -1);
    close(fd);
}

static void test_attribute_directory(void)
{
    harness_group("attribute directories list the names and end with errno untouched");
    int fd = make_file(folder, "listed");
    const char *names[] = {"one", "two", "three"};
    /* The three names set bits 1, 2 and 4 of seen as they are listed, so 7 means all three
       appeared; other names are ignored. */
    for (size_t i = 0; i < COUNT_OF(names); i++)
        CHECK_EQ(fs_write_attr(fd, names[i], ATTR_TYPE_INT32, 0, &i, 4), 4);
    char path[256];
    DIR *listing = fs_open_attr_dir(path_in(path, folder, "listed"));
    CHECK(listing != NULL);
    /* The second round, after fs_rewind_attr_dir, must list the same names again. */
    for (int round = 0; round < 2 && listing; round++) {
        int seen = 0;
        struct dirent *entry;
        while ((entry = fs_read_attr_dir(listing)) != NULL)
            for (size_t i = 0; i < COUNT_OF(names); i++)
                seen |= strcmp(entry->d_name, names[i]) == 0 ? 1 << i : 0;
        CHECK_EQ(seen, 7);
        /* The end of the listing returns NULL and leaves errno alone, so callers can tell the end
           from an error. */
        errno = ERRNO_UNTOUCHED;
        CHECK(fs_read_attr_dir(listing) == NULL);
        CHECK_EQ(errno, ERRNO_UNTOUCHED);
        CHECK_EQ(fs_rewind_attr_dir(listing), 0);
    }
    CHECK_EQ(fs_close_attr_dir(listing), 0);
    /* A listing opened from the descriptor must give at least one name. */
    listing = fs_fopen_attr_dir(fd);
    CHECK(listing != NULL && fs_read_attr_dir(listing) != NULL);
    CHECK_EQ(fs_close_attr_dir(listing), 0);
    errno = 0;
    CHECK(fs_open_attr_dir(path_in(path, folder, "no such file")) == NULL);
    CHECK_EQ(errno, ENOENT);
    close(fd);
}

/* One fixture file. Its position in fixtures is its bit in query results, and its color and rank
   are written under the per-run index names. */
struct Fixture {
    const char *name;
    const char *color; /* NULL: no color attribute */
    int rank;          /* < 0: no rank attribute */
};

/* "rad" and "green*" test wildcards and a literal star; elder has no color and fig has no rank. */
static const struct Fixture fixtures[] = {
    {"apple.txt", "red", 3},     {"banana.txt", "yellow", 7}, {"cherry.dat", "red", 9},
    {"date.dat", "brown", 1},    {"elder.txt", NULL, 5},      {"fig.txt", "rad", -1},
    {"grape.dat", "green*", 12},
};

/* Writes each color with its terminating zero and each rank as 4 bytes. It runs after the indices
   are made, which the queries below rely on. */
static void write_fixtures(void)
{
    for (size_t i = 0; i < COUNT_OF(fixtures); i++) {
        int fd = make_file(folder, fixtures[i].name);
        if (fixtures[i].color)
            CHECK(fs_write_attr(fd, color_index, ATTR_TYPE_STRING, 0, fixtures[i].color,
                                strlen(fixtures[i].color) + 1) > 0);
        if (fixtures[i].rank >= 0)
            CHECK_EQ(fs_write_attr(fd, rank_index, ATTR_TYPE_INT32, 0, &fixtures[i].rank, 4), 4);
        close(fd);
    }
}

/* The fixture names a query finds, as a bit set over `fixtures`. */
static int query_matches(dev_t device, const char *text)
{
    DIR *listing = fs_open_query(device, text, 0);
    if (!listing)
        return -1;
    int found = 0;
    struct dirent *entry;
    while ((entry = fs_read_query(listing)) != NULL) {
        for (size_t i = 0; i < COUNT_OF(fixtures); i++) {
            char path[256];
            if (strcmp(entry->d_name, path_in(path, folder, fixtures[i].name)) == 0)
                found |= 1 << i;
        }
    }
    CHECK_EQ(fs_close_query(listing), 0);
    return found;
}

static void test_indices_and_queries(void)
{
    dev_t device = dev_for_path(folder);
    CHECK(device >= 0);

    harness_group("indices are made, described and listed");
    CHECK_EQ(fs_create_index(device, color_index, ATTR_TYPE_STRING, 0), 0);
    CHECK_EQ(fs_create_index(device, rank_index, ATTR_TYPE_INT32, 0), 0);
    errno = 0;
    CHECK_EQ(fs_create_index(device, color_index, ATTR_TYPE_STRING, 0), -1);
    CHECK_EQ(errno, EEXIST);
    /* "size" is among the indices listed below, so making it again is refused. */
    CHECK_EQ(fs_create_index(device, "size", ATTR_TYPE_INT64, 0), -1);
    struct index_info info;
    CHECK_EQ(fs_stat_index(device, rank_index, &info), 0);
    CHECK_EQ(info.type, ATTR_TYPE_INT32);
    /* "last_modified" exists without being made here, and it is a time index. */
    CHECK_EQ(fs_stat_index(device, "last_modified", &info), 0);
    CHECK_EQ(info.type, ATTR_TYPE_TIME);
    errno = 0;
    CHECK_EQ(fs_stat_index(device, "tessera_no_such_index", &info), -1);
    CHECK_EQ(errno, ENOENT);
    DIR *listing = fs_open_index_dir(device);
    CHECK(listing != NULL);
    int seen = 0;
    struct dirent *entry;
    /* Bits 1 to 16 stand for the three built-in names and the two made above, so 31 means all five
       were listed. */
    while (listing && (entry = fs_read_index_dir(listing)) != NULL) {
        seen |= strcmp(entry->d_name, "name") == 0 ? 1 : 0;
        seen |= strcmp(entry->d_name, "size") == 0 ? 2 : 0;
        seen |= strcmp(entry->d_name, "last_modified") == 0 ? 4 : 0;
        seen |= strcmp(entry->d_name, color_index) == 0 ? 8 : 0;
        seen |= strcmp(entry->d_name, rank_index) == 0 ? 16 : 0;
    }
    CHECK_EQ(seen, 31);
    CHECK_EQ(fs_close_index_dir(listing), 0);
    errno = 0;
    /* A device number with no volume behind it gives NULL and ENODEV. */
    CHECK(fs_open_index_dir(0x7EADBEEF) == NULL);
    CHECK_EQ(errno, ENODEV);

    write_fixtures();

    harness_group("queries: each operator, wildcards, nesting");
    char text[512];
    struct Case {
        const char *format; /* %s: color index, then rank index */
        int expected;       /* bits of `fixtures`; -1: refused */
        /* The errno a refused query must leave. It is 0 in the answered rows, which leave it out. */
        int error;
    } cases[] = {
        {"%s == red", 0x05},
        {"%s == \"red\"", 0x05},
        {"%s = 'red'", 0x05},
        {"%s != red", 0x6A},
        {"%s == r*", 0x25},
        {"%s == ?ed", 0x05},
        {"%s == \"*e*\"", 0x47},
        {"%s == \"green\\*\"", 0x40},
        {"%s == \"green*\"", 0x40},
        {"%s < c", 0x08},
        {"%s >= red", 0x07},
        {"R > 5", 0x46},
        {"R >= 7 && R <= 9", 0x06},
        {"R < 5 || R == 12", 0x49},
        {"!(R > 2) && R >= 0", 0x08},
        {"(C == red || C == yellow) && R > 4", 0x06},
        {"R > 0 && name == \"*.txt\"", 0x13},
        {"C == red && size == 0", 0x05},
        {"R == 0x0c", 0x40},
        {"R > -1 && !(name == *.dat)", 0x13},
        {"(R == 1", -1, EINVAL},
        {"R ==", -1, EINVAL},
        {"== 3", -1, EINVAL},
        {"C == \"red", -1, EINVAL},
        {"R == red", -1, EINVAL},
        {"R ~ 3", -1, EINVAL},
        {"C == red &&", -1, EINVAL},
        {"", -1, EINVAL},
        {"tessera_unindexed_attribute == 1", -1, ENOENT},
    };
    /* For example, "C != red" gives 0x6A (banana, date, fig, grape) because elder has no color to
       compare; "R > 5" gives 0x46 (banana 7, cherry 9, grape 12); "R > 0 && name == *.txt" gives
       0x13 because fig has no rank. */
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        /* C and R stand for the two index names. */
        size_t at = 0;
        /* %s becomes the color index. A C or R at the start, or after '(', ' ' or '!', becomes an
           index name, so both names appear in "(C == red || C == yellow) && R > 4" while the r of
           red stays as it is. */
        for (const char *c = cases[i].format; *c; c++) {
            if (*c == '%' && c[1] == 's') {
                at += (size_t)sprintf(text + at, "%s", color_index);
                c++;
            } else if ((*c == 'C' || *c == 'R') && (c == cases[i].format || c[-1] == '(' || c[-1] == ' ' || c[-1] == '!')) {
                at += (size_t)sprintf(text + at, "%s", *c == 'C' ? color_index : rank_index);
            } else {
                text[at++] = *c;
            }
        }
        text[at] = 0;
        /* Cleared so that a refused query's errno comes from that query alone. */
        errno = 0;
        int found = query_matches(device, text);
        if (found != cases[i].expected)
            harness_print("query %s found %x\n", text, found);
        CHECK_EQ(found, cases[i].expected);
        if (cases[i].expected < 0)
            CHECK_EQ(errno, cases[i].error);
    }

    harness_group("indices follow attribute changes");
    char path[256];
    int fd = open(path_in(path, folder, "apple.txt"), O_RDWR);
    /* With apple now green, only cherry (bit 2) matches red. */
    CHECK_EQ(fs_write_attr(fd, color_index, ATTR_TYPE_STRING, 0, "green", 6), 6);
    sprintf(text, "%s == red", color_index);
    CHECK_EQ(query_matches(device, text), 0x04);
    CHECK_EQ(fs_remove_attr(fd, color_index), 0);
    sprintf(text, "%s == *", color_index);
    /* With apple's color gone, every other fixture that has a color matches "*": bits 1, 2, 3, 5
       and 6, which is 0x6E. */
    CHECK_EQ(query_matches(device, text), 0x6E);
    /* A value of another type leaves the index. */
    int number = 4;
    /* An INT64 value under the INT32 rank index drops apple from rank queries: 0x5E is banana,
       cherry, date, elder and grape. */
    CHECK_EQ(fs_write_attr(fd, rank_index, ATTR_TYPE_INT64, 0, &number, 4), 4);
    sprintf(text, "%s >= 0", rank_index);
    CHECK_EQ(query_matches(device, text), 0x5E);
    close(fd);
    /* A removed node drops out. */
    CHECK_EQ(unlink(path_in(path, folder, "banana.txt")), 0);
    /* Removing banana clears bit 1: 0x5C. */
    CHECK_EQ(query_matches(device, text), 0x5C);

    harness_group("many updates of one node keep one entry");
    fd = open(path_in(path, folder, "date.dat"), O_RDWR);
    for (int i = 0; i < 3000; i++)
        CHECK(fs_write_attr(fd, rank_index, ATTR_TYPE_INT32, 0, &i, 4) == 4 || (i = 3000, 0));
    sprintf(text, "%s == 2999", rank_index);
    /* Date, holding its last value, is the only match; a second run must find the same. */
    CHECK_EQ(query_matches(device, text), 0x08);
    CHECK_EQ(query_matches(device, text), 0x08);
    close(fd);

    harness_group("random query texts are refused or answered, never a crash");
    static const char *pieces[] = {"(", ")", "&&", "||", "!", "==", "!=", "<", ">=", "\"", "'", "*", "?", "\\",
                                   " ", "name", "size", "0x", "-", "12", "red", "C", "R", "=", "&", "|"};
    /* A fixed seed makes every run try the same texts. Each step is a linear congruential update,
       and only bits from 16 up are used. */
    unsigned seed = 20261215;
    for (int round = 0; round < 400; round++) {
        size_t at = 0;
        /* Each text has 1 to 14 pieces. */
        int count = 1 + (int)((seed = seed * 1103515245 + 12345) >> 16) % 14;
        /* Stops while 80 bytes are still free, more than the longest addition: an index name or a
           single byte. */
        for (int i = 0; i < count && at < sizeof text - 80; i++) {
            seed = seed * 1103515245 + 12345;
            /* Picks past the end of pieces, two of every COUNT_OF(pieces)+2 values, write one
               random nonzero byte instead of a piece. */
            unsigned pick = (seed >> 16) % (COUNT_OF(pieces) + 2);
            const char *piece = pick < COUNT_OF(pieces) ? pieces[pick] : NULL;
            /* A lone "C" or "R" becomes an index name, as in the table above. */
            if (piece && piece[0] == 'C' && !piece[1])
                piece = color_index;
            else if (piece && piece[0] == 'R' && !piece[1])
                piece = rank_index;
            if (piece)
                at += (size_t)sprintf(text + at, "%s", piece);
            else
                text[at++] = (char)(1 + (seed >> 20) % 255);
        }
        text[at] = 0;
        DIR *random_listing = fs_open_query(device, text, 0);
        /* An answered query is read to its end and closed; a refused one is skipped, since only
           the absence of a crash is checked. */
        if (random_listing) {
            while (fs_read_query(random_listing))
                ;
            CHECK_EQ(fs_close_query(random_listing), 0);
        }
    }
    /* A very long text is refused. */
    static char long_text[8000];
    /* 7999 '(' characters, with the array's last, zero byte as the terminator. */
    memset(long_text, '(', sizeof long_text - 1);
    CHECK(fs_open_query(device, long_text, 0) == NULL);

    harness_group("a live query carries its flag, port and token to the kernel");
    /* From here the kernel's trace is kept; seam_last_call finds the latest call with number 158. */
    seam_reset(); /* the kernel keeps its trace from here on */
    sprintf(text, "%s == red", color_index);
    listing = fs_open_live_query(device, text, 0, 77, 88);
    CHECK(listing != NULL);
    struct SeamTraceEntry last;
    CHECK(seam_last_call(158, &last));
    /* Arguments 2 to 4 carry the live flag, port 77 and token 88; argument 5 is 1 for both kinds
       of open. */
    CHECK_EQ(last.arguments[2], 1);
    CHECK_EQ(last.arguments[3], 77);
    CHECK_EQ(last.arguments[4], 88);
    CHECK_EQ(last.arguments[5], 1);
    CHECK_EQ(fs_close_query(listing), 0);
    listing = fs_open_query(device, text, 0);
    CHECK(seam_last_call(158, &last));
    /* A plain query passes 0 as flag, port and token. */
    CHECK_EQ(last.arguments[2], 0);
    CHECK_EQ(last.arguments[3], 0);
    CHECK_EQ(last.arguments[4], 0);
    CHECK_EQ(last.arguments[5], 1);
    CHECK_EQ(fs_close_query(listing), 0);
    errno = 0;
    CHECK_EQ(fs_close_query(listing = fs_open_query(device, text, 0)), 0);

    harness_group("indices are removed");
    /* The two indices made here are removed; a second removal gives ENOENT, and the built-in
       "name" index cannot be removed. */
    CHECK_EQ(fs_remove_index(device, color_index), 0);
    CHECK_EQ(fs_remove_index(device, rank_index), 0);
    errno = 0;
    CHECK_EQ(fs_remove_index(device, rank_index), -1);
    CHECK_EQ(errno, ENOENT);
    CHECK_EQ(fs_remove_index(device, "name"), -1);
}

/* On the system's own volume every node is visited for name queries. */
static void test_boot_volume_walk(void)
{
    harness_group("name queries on the system volume visit every node");
    char path[256];
    /* Made under /boot/home with a per-run name. */
    CHECK_EQ(mkdir(boot_folder, 0755), 0);
    CHECK_EQ(mkdir(path_in(path, boot_folder, "inner"), 0755), 0);
    close(make_file(boot_folder, "walked-a.note"));
    close(make_file(boot_folder, "inner/walked-b.note"));
    close(make_file(boot_folder, "inner/other.txt"));
    dev_t device = dev_for_path("/boot");
    char text[256];
    /* Both notes are empty, so size < 10 holds for them, while other.txt fails the name pattern;
       found == 3 means both notes and no other.txt. */
    sprintf(text, "name == \"walked-*.note\" && size < 10");
    DIR *listing = fs_open_query(device, text, 0);
    CHECK(listing != NULL);
    int found = 0;
    struct dirent *entry;
    while (listing && (entry = fs_read_query(listing)) != NULL) {
        found |= strcmp(entry->d_name, path_in(path, boot_folder, "walked-a.note")) == 0 ? 1 : 0;
        found |= strcmp(entry->d_name, path_in(path, boot_folder, "inner/walked-b.note")) == 0 ? 2 : 0;
        found |= strstr(entry->d_name, "other") ? 4 : 0;
        struct stat status;
        /* Each returned name is a full path whose inode from stat matches d_ino. */
        CHECK_EQ(stat(entry->d_name, &status), 0);
        CHECK_EQ(status.st_ino, entry->d_ino);
    }
    CHECK_EQ(found, 3);
    CHECK_EQ(fs_close_query(listing), 0);
    unlink(path_in(path, boot_folder, "walked-a.note"));
    unlink(path_in(path, boot_folder, "inner/walked-b.note"));
    unlink(path_in(path, boot_folder, "inner/other.txt"));
    rmdir(path_in(path, boot_folder, "inner"));
    rmdir(boot_folder);
}

/* Unlinks every fixture and the two other files so that the folder is empty for rmdir; banana's
   unlink fails harmlessly, as it is already gone. */
static void remove_fixtures(void)
{
    char path[256];
    const char *extra[] = {"values", "listed"};
    for (size_t i = 0; i < COUNT_OF(fixtures); i++)
        unlink(path_in(path, folder, fixtures[i].name));
    for (size_t i = 0; i < COUNT_OF(extra); i++)
        unlink(path_in(path, folder, extra[i]));
    rmdir(folder);
}

int main(void)
{
    /* The process id names the folders and indices; main makes folder first because every group
       writes into it. */
    int id = (int)getpid();
    sprintf(folder, "/tmp/tessera-attributes-%d", id);
    sprintf(boot_folder, "/boot/home/tessera-query-%d", id);
    sprintf(color_index, "tessera_color_%d", id);
    sprintf(rank_index, "tessera_rank_%d", id);
    CHECK_EQ(mkdir(folder, 0755), 0);
    /* Groups run in order: the queries use the files and indices of earlier steps, and
       remove_fixtures needs every file made before it. */
    test_round_trips();
    test_attribute_directory();
    test_indices_and_queries();
    test_boot_volume_walk();
    remove_fixtures();
    return harness_finish();
}
