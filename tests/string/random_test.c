/* rand and the additive feedback generator. The expected numbers were
 * worked out separately from the generators' definitions (an independent
 * model), not by running this library. The generators keep team-wide
 * state, so the groups run in a fixed order and the first ones see the
 * state a fresh team starts with. */
#include "harness.h"
#include <stdint.h>
#include <stdlib.h>

static void lcg(void)
{
    harness_group("rand: the first numbers of a team, srand(1) restarts them");
    static const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    CHECK_EQ(RAND_MAX, 0x7FFF);
    for (size_t i = 0; i < COUNT_OF(expected); i++) CHECK_EQ(rand(), expected[i]);
    srand(1);
    CHECK_EQ(rand(), 16838);
    CHECK_EQ(rand(), 5758);

    /* The result is bits 16-30 of the seed after the step. */
    srand(0xFFFFFFFFu); /* becomes 0xBE39E1CC */
    CHECK_EQ(rand(), 0x3E39);
    srand(0);           /* becomes 12345 */
    CHECK_EQ(rand(), 0);
}

/* The first numbers of the built-in default array. */
static const uint32_t default_first[] = {
    0x7BE9C1BD, 0x088AA102, 0x3D38509B, 0x746B9FBE, 0x2D04417F, 0x775D4351, 0x53C48D96, 0x02B26E0B,
    0x418FEDCF, 0x19DBC19E, 0x78512ADB, 0x1A1F5E2B, 0x307D7761, 0x6584C1F0, 0x24E3C36F, 0x2232310F,
    0x2DAC5CEB, 0x106E8B5A, 0x5A05A938, 0x5E6392B6, 0x66B90348, 0x75264901, 0x4174F402, 0x618B18A4,
    0x3A6AB4BF, 0x3C4BC289, 0x2657A9A9, 0x4E68589B, 0x09648AA6, 0x3FC489BB, 0x1C1B715C, 0x054E4C63,
    0x484F2ABD, 0x5953C1F8, 0x79B9EC22, 0x75536C3D, 0x50B10549, 0x4D7E79B8, 0x7805DA48, 0x1240F318,
};
/* Numbers 997 to 1000 of the default array. */
static const uint32_t default_997[] = {0x63E6AA7E, 0x4D57890E, 0x4771D619, 0x28D3CAAC};

/* First numbers after initstate or srandom with a given type and seed. */
static const uint32_t type0_seed5[] = {0x48DFB85A, 0x21091A8B, 0x2978D768, 0x7C859781, 0x27D10026, 0x656CD467,
                                       0x46B80214, 0x5C732ABD, 0x7F3CF8B2, 0x4C685003, 0x761D2B80, 0x52ACB5B9};
static const uint32_t type0_seed80000001[] = {0x41C67EA6, 0x167EB0E7, 0x2781E494, 0x446B9B3D, 0x794BDF32, 0x15FB7483,
                                              0x59E2B600, 0x1CFBAE39, 0x3F54BC7E, 0x0FF6D5DF, 0x0ABD322C, 0x31DFF4F5};
static const uint32_t type1_seed1[] = {0x61B8D70E, 0x7D8667FE, 0x30355ADB, 0x24131596, 0x2F72ACE7, 0x5E2C7BB0,
                                       0x3A6485F3, 0x112B83F6, 0x5BB2E3AF, 0x6A99E0CE, 0x353E998C, 0x0B259096};
static const uint32_t type2_seed7[] = {0x051439F7, 0x41C2AC65, 0x30964258, 0x1FFF43C3, 0x2326BD8A, 0x0F2DDB1D,
                                       0x64F505C7, 0x1A615D01, 0x743B9D09, 0x47C61763, 0x417DBA4B, 0x5F239224};
static const uint32_t type3_seed3[] = {0x067738C2, 0x312021FC, 0x07741E4A, 0x722868A4, 0x130C4725, 0x53C9F760,
                                       0x5D3208A0, 0x3101BE21, 0x5D181D1E, 0x0F9A0421, 0x43B921EE, 0x50731548};
static const uint32_t type4_seed12345[] = {0x40B5B58C, 0x07EC44CD, 0x10369A19, 0x560D7232, 0x5EF7E14A, 0x29A2A28A,
                                           0x04725A1E, 0x2C557835, 0x2EC613FD, 0x6AB8CD8B, 0x3FF4539F, 0x595C2D02};

/* Draws `count` numbers and counts those that differ from expected[first..]. */
static int draws_differing(const uint32_t *expected, size_t first, size_t count)
{
    int differing = 0;
    for (size_t i = first; i < first + count; i++) {
        long value = random();
        if ((uint32_t)value != expected[i]) {
            differing++;
            harness_print("  number %u: got %x, expected %x\n", (unsigned)i, (unsigned)value,
                          (unsigned)expected[i]);
        }
    }
    return differing;
}

static uint32_t word_at(const unsigned char *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

static void put_word(unsigned char *bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++) bytes[i] = (unsigned char)(value >> (8 * i));
}

/* The default array's bookkeeping word, as initstate hands it back. */
static char *default_array;

static void default_state(void)
{
    harness_group("random: the default array's first numbers");
    CHECK_EQ(draws_differing(default_first, 0, COUNT_OF(default_first)), 0);
    for (int i = 40; i < 996; i++) random();
    CHECK_EQ(draws_differing(default_997, 0, COUNT_OF(default_997)), 0);

    harness_group("random: srandom(1) restarts the default sequence");
    srandom(1);
    CHECK_EQ(draws_differing(default_first, 0, 5), 0);
}

static void initstate_refusals(void)
{
    harness_group("initstate refuses fewer than 8 bytes and changes nothing");
    unsigned char area[16];
    harness_fill(area, HARNESS_CANARY, sizeof area);
    CHECK(initstate(9, (char *)area + 4, 7) == NULL);
    CHECK(initstate(9, (char *)area + 4, 0) == NULL);
    CHECK(initstate(9, NULL, 128) == NULL);
    CHECK(harness_untouched(area, sizeof area));
    /* The default sequence goes on from number 6. */
    CHECK_EQ(draws_differing(default_first, 5, 1), 0);
}

enum { GUARD = 8, LARGEST = 1000 };
static unsigned char type_areas[2][GUARD + LARGEST + GUARD];

static void type_selection(void)
{
    harness_group("initstate picks the type from the buffer size");
    static const struct {
        size_t size;
        size_t offset; /* from the start of the guard: 1 gives an unaligned buffer */
        uint32_t type;
        uint32_t seed;
        const uint32_t *expected;
    } cases[] = {
        {8, 0, 0, 5, type0_seed5},        {31, 1, 0, 0x80000001u, type0_seed80000001},
        {32, 0, 1, 1, type1_seed1},       {63, 3, 1, 1, type1_seed1},
        {64, 0, 2, 7, type2_seed7},       {127, 0, 2, 7, type2_seed7},
        {128, 0, 3, 3, type3_seed3},      {255, 1, 3, 3, type3_seed3},
        {256, 0, 4, 12345, type4_seed12345}, {LARGEST, 0, 4, 12345, type4_seed12345},
    };
    static const size_t words_used[] = {2, 8, 16, 32, 64};
    char *previous = NULL;
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        unsigned char *area = type_areas[i % 2];
        harness_fill(area, HARNESS_CANARY, GUARD + LARGEST + GUARD);
        unsigned char *buffer = area + GUARD + cases[i].offset;
        char *returned = initstate(cases[i].seed, (char *)buffer, cases[i].size);
        if (i == 0)
            default_array = returned;
        else
            CHECK(returned == previous);
        previous = (char *)buffer;

        /* Just seeded: rear index 0, so the word is the type (0 for type 0). */
        CHECK_EQ(word_at(buffer), cases[i].type);
        CHECK_EQ(draws_differing(cases[i].expected, 0, 12), 0);

        /* Only the bookkeeping word and the type's words are written. */
        size_t used = words_used[cases[i].type] * 4;
        CHECK(harness_untouched(area, GUARD + cases[i].offset));
        CHECK(harness_untouched(buffer + used, LARGEST + GUARD - cases[i].offset - used));
    }
    CHECK(default_array != NULL);
    /* The default array was left 6 numbers after srandom(1): index 6, type 3. */
    CHECK_EQ(word_at((unsigned char *)default_array), 5 * 6 + 3);
}

static void type0_is_lcg(void)
{
    harness_group("type 0 is a 31-bit linear congruential generator");
    unsigned char buffer[8];
    initstate(0xDEADBEEF, (char *)buffer, sizeof buffer);
    uint32_t last = 0xDEADBEEF;
    int wrong = 0;
    for (int i = 0; i < 1000; i++) {
        uint32_t expected = (last * 1103515245u + 12345u) & 0x7FFFFFFF;
        long value = random();
        if ((uint32_t)value != expected) wrong++;
        last = expected;
    }
    CHECK_EQ(wrong, 0);
    CHECK_EQ(word_at(buffer + 4), last);
    srandom(5);
    CHECK_EQ(draws_differing(type0_seed5, 0, 3), 0);
}

static void arrays_resume(void)
{
    harness_group("arrays handed back to setstate resume where they stopped");
    static uint32_t first[33], second[65];
    char *a = (char *)first, *b = (char *)second;

    char *left = initstate(3, a, sizeof first);
    CHECK(left != NULL);
    CHECK_EQ(draws_differing(type3_seed3, 0, 5), 0);
    CHECK(initstate(12345, b, sizeof second) == a);
    /* Leaving records the rear index: 5 numbers on, index 5, type 3. */
    CHECK_EQ(first[0], 5 * 5 + 3);
    CHECK_EQ(draws_differing(type4_seed12345, 0, 3), 0);

    CHECK(setstate(a) == b);
    CHECK_EQ(second[0], 5 * 3 + 4);
    CHECK_EQ(draws_differing(type3_seed3, 5, 4), 0);
    CHECK(setstate(b) == a);
    CHECK_EQ(draws_differing(type4_seed12345, 3, 6), 0);
    CHECK(setstate(a) == b);
    CHECK_EQ(draws_differing(type3_seed3, 9, 2), 0);

    harness_group("setstate of the array in use carries on");
    CHECK(setstate(a) == a);
    CHECK_EQ(draws_differing(type3_seed3, 11, 1), 0);
    CHECK(setstate(b) == a);
    CHECK(setstate(b) == b);
    CHECK_EQ(draws_differing(type4_seed12345, 9, 3), 0);

    harness_group("srandom reseeds the array in use");
    srandom(12345);
    CHECK_EQ(draws_differing(type4_seed12345, 0, 4), 0);
    CHECK(setstate(a) == b);
    srandom(3);
    CHECK_EQ(draws_differing(type3_seed3, 0, 4), 0);

    harness_group("the default array resumes through the address initstate gave");
    CHECK(setstate(default_array) == a);
    /* It stopped after number 6 when the first initstate switched away. */
    CHECK_EQ(draws_differing(default_first, 6, 10), 0);
}

static void malformed_bookkeeping(void)
{
    harness_group("setstate refuses a rear index beyond the array");
    static uint32_t in_use[1 + 15];
    static unsigned char area[GUARD + 4 * (1 + 63) + GUARD];
    initstate(7, (char *)in_use, sizeof in_use); /* type 2 */
    CHECK_EQ(draws_differing(type2_seed7, 0, 2), 0);

    static const uint32_t refused[] = {
        5 * 7 + 1,   /* type 1, index 7 of 7 */
        5 * 15 + 2,  /* type 2, index 15 of 15 */
        5 * 31 + 3,  /* type 3, index 31 of 31 */
        5 * 63 + 4,  /* type 4, index 63 of 63 */
        5 * 1000 + 3,
        0xFFFFFFFEu, /* type 4, index 858993459 */
    };
    unsigned char *buffer = area + GUARD;
    for (size_t i = 0; i < COUNT_OF(refused); i++) {
        harness_fill(area, HARNESS_CANARY, sizeof area);
        put_word(buffer, refused[i]);
        CHECK(setstate((char *)buffer) == NULL);
        CHECK(harness_untouched(area, GUARD));
        CHECK(harness_untouched(buffer + 4, sizeof area - GUARD - 4));
        CHECK_EQ(word_at(buffer), refused[i]);
    }
    CHECK(setstate(NULL) == NULL);
    /* The generator never left its array: the sequence goes on. */
    CHECK_EQ(draws_differing(type2_seed7, 2, 3), 0);

    harness_group("setstate accepts the last rear index of the type");
    harness_fill(area, HARNESS_CANARY, sizeof area);
    initstate(12345, (char *)buffer, 256);
    CHECK(setstate((char *)in_use) == (char *)buffer);
    put_word(buffer, 5 * 62 + 4); /* rear at the last word, front back at word 0 */
    CHECK(setstate((char *)buffer) == (char *)in_use);
    static const uint32_t rear_at_62[] = {0x48EE82CC, 0x05D7BED8, 0x4D0E4E19, 0x5558A365};
    CHECK_EQ(draws_differing(rear_at_62, 0, 4), 0);
    for (int i = 0; i < 500; i++) random();
    CHECK(harness_untouched(area, GUARD));
    CHECK(harness_untouched(buffer + 256, GUARD));
}

int main(void)
{
    lcg();
    default_state();
    initstate_refusals();
    type_selection();
    type0_is_lcg();
    arrays_resume();
    malformed_bookkeeping();
    return harness_finish();
}
