/* Memory blocks: memcpy, memset and memmove (which move whole words for the
 * bulk) against trivial byte loops, at every alignment offset 0-7 of source
 * and destination, every length 0-40 and a few large ones; memmove over
 * overlapping blocks in both directions. Each case compares the whole
 * arena, so a byte written outside the block is caught as well. */
#include "harness.h"
#include <string.h>

#define SMALL_ARENA 96
#define LARGE_ARENA 70000
#define START 16 /* where offset 0 lies in an arena: 8-byte aligned */
#define OUTSIDE 0xA5

static unsigned char source[LARGE_ARENA] __attribute__((aligned(8)));
static unsigned char actual[LARGE_ARENA] __attribute__((aligned(8)));
static unsigned char expected[LARGE_ARENA] __attribute__((aligned(8)));

/* A pattern with no period shorter than 256, so a misplaced byte shows. */
static unsigned char pattern_byte(size_t index, unsigned seed)
{
    return (unsigned char)(index * 131 + seed * 17 + 7 + index / 256);
}

static void fill_pattern(unsigned char *bytes, size_t count, unsigned seed)
{
    for (size_t i = 0; i < count; i++)
        bytes[i] = pattern_byte(i, seed);
}

static void fill_outside(size_t count)
{
    for (size_t i = 0; i < count; i++)
        actual[i] = expected[i] = OUTSIDE;
}

static size_t first_difference(size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (actual[i] != expected[i])
            return i;
    return (size_t)-1;
}

/* Reports the first failing case of a group and counts all of them. */
static int failures;

static void note(int ok, const char *what, size_t destination_offset, size_t source_offset, size_t length)
{
    if (ok)
        return;
    if (failures++ < 5)
        harness_print("    %s: destination offset %u, source offset %u, length %u\n", what,
                      (unsigned)destination_offset, (unsigned)source_offset, (unsigned)length);
}

static int direction_flag_clear(void)
{
    unsigned flags;
    __asm__ volatile("pushfl\n\tpopl %0" : "=r"(flags));
    return (flags & 0x400) == 0;
}

static void copy_case(size_t destination_offset, size_t source_offset, size_t length, size_t arena)
{
    fill_outside(arena);
    unsigned char *to = actual + START + destination_offset;
    const unsigned char *from = source + START + source_offset;
    for (size_t i = 0; i < length; i++)
        expected[START + destination_offset + i] = from[i];
    void *result = memcpy(to, from, length);
    note(result == to && first_difference(arena) == (size_t)-1, "memcpy", destination_offset, source_offset,
         length);
}

static void copies(void)
{
    harness_group("memcpy");
    fill_pattern(source, LARGE_ARENA, 1);
    failures = 0;
    for (size_t destination_offset = 0; destination_offset < 8; destination_offset++)
        for (size_t source_offset = 0; source_offset < 8; source_offset++)
            for (size_t length = 0; length <= 40; length++)
                copy_case(destination_offset, source_offset, length, SMALL_ARENA);
    static const size_t large[] = {1000, 4099, 65543};
    for (size_t i = 0; i < COUNT_OF(large); i++)
        for (size_t offsets = 0; offsets < 4; offsets++)
            copy_case(offsets * 3 % 8, offsets * 5 % 8, large[i], LARGE_ARENA);
    CHECK_EQ(failures, 0);
}

static void fill_case(size_t offset, int value, size_t length, size_t arena)
{
    fill_outside(arena);
    unsigned char *to = actual + START + offset;
    for (size_t i = 0; i < length; i++)
        expected[START + offset + i] = (unsigned char)value;
    void *result = memset(to, value, length);
    note(result == to && first_difference(arena) == (size_t)-1, "memset", offset, (unsigned)value, length);
}

static void fills(void)
{
    harness_group("memset");
    /* The low byte of the value: 0x141 fills with 0x41, -2 with 0xFE. */
    static const int values[] = {0x141, -2, 0, 0x5A, 0xFF};
    failures = 0;
    for (size_t v = 0; v < COUNT_OF(values); v++)
        for (size_t offset = 0; offset < 8; offset++)
            for (size_t length = 0; length <= 40; length++)
                fill_case(offset, values[v], length, SMALL_ARENA);
    /* Sizes of word fills and of 16-byte fills, and around the size where
     * one gives way to the other, at every offset from a 16-byte boundary. */
    static const size_t wide[] = {127, 128, 129, 143, 144, 145, 191, 200, 255, 256, 257, 271};
    for (size_t i = 0; i < COUNT_OF(wide); i++)
        for (size_t offset = 0; offset < 16; offset++)
            fill_case(offset, 0x1C3, wide[i], LARGE_ARENA);
    static const size_t large[] = {1000, 4099, 65543};
    for (size_t i = 0; i < COUNT_OF(large); i++)
        for (size_t offset = 0; offset < 8; offset += 3)
            fill_case(offset, -2, large[i], LARGE_ARENA);
    CHECK_EQ(failures, 0);

    unsigned char twenty[22];
    harness_fill(twenty, HARNESS_CANARY, sizeof twenty);
    memset(twenty + 1, 0x141, 20);
    int wrong = 0;
    for (size_t i = 1; i <= 20; i++)
        wrong += twenty[i] != 0x41;
    CHECK_EQ(wrong, 0);
    CHECK(twenty[0] == HARNESS_CANARY && twenty[21] == HARNESS_CANARY);
}

/* Moves `length` bytes within one arena from `source_offset` to
 * `destination_offset`; the reference goes through a separate buffer, so
 * it is right whatever the overlap. */
static void move_case(size_t destination_offset, size_t source_offset, size_t length, size_t arena)
{
    fill_pattern(actual, arena, 3);
    fill_pattern(expected, arena, 3);
    for (size_t i = 0; i < length; i++)
        source[i] = expected[START + source_offset + i];
    for (size_t i = 0; i < length; i++)
        expected[START + destination_offset + i] = source[i];
    unsigned char *to = actual + START + destination_offset;
    void *result = memmove(to, actual + START + source_offset, length);
    note(result == to && first_difference(arena) == (size_t)-1 && direction_flag_clear(), "memmove",
         destination_offset, source_offset, length);
}

static void moves(void)
{
    harness_group("memmove");
    failures = 0;
    /* Offsets 0-15 on both sides: the destination up to 15 bytes after the
     * source (a backward copy), before it (forward), or equal. */
    for (size_t destination_offset = 0; destination_offset < 16; destination_offset++)
        for (size_t source_offset = 0; source_offset < 16; source_offset++)
            for (size_t length = 0; length <= 40; length++)
                move_case(destination_offset, source_offset, length, SMALL_ARENA);
    /* Large overlapping moves both ways, and far apart. */
    static const struct {
        size_t destination_offset, source_offset, length;
    } large[] = {
        {1, 0, 65536 + 3}, {0, 1, 65536 + 3}, {5, 0, 4099}, {0, 7, 4099},
        {4, 0, 65536},     {0, 4, 65536},     {4096, 0, 60000}, {0, 4097, 60000},
        {3, 3, 1000},      {30000, 2, 1001},
    };
    for (size_t i = 0; i < COUNT_OF(large); i++)
        move_case(large[i].destination_offset, large[i].source_offset, large[i].length, LARGE_ARENA);
    CHECK_EQ(failures, 0);
    CHECK(direction_flag_clear());

    /* The destination 1 byte after the source, by hand. */
    char text[] = "abcdefgh";
    CHECK(memmove(text + 1, text, 6) == text + 1);
    CHECK_EQ(memcmp(text, "aabcdefh", 9), 0);
    char back[] = "abcdefgh";
    CHECK(memmove(back, back + 1, 6) == back);
    CHECK_EQ(memcmp(back, "bcdefggh", 9), 0);
}

int main(void)
{
    copies();
    fills();
    moves();
    return harness_finish();
}
