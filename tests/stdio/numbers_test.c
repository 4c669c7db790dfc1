/* Number conversion: the strto parsers and atoi/atol/atof on boundaries,
 * saturation and errno; correctly rounded decimals, the smallest and
 * largest doubles, results below the smallest normal double, exponents past
 * any double; and a seeded random run over both parsers. */
#include "harness.h"
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Copies the double's 64 bits into an integer, so comparisons tell -0.0 from 0.0 and match
   infinities exactly. memcpy avoids reading the double through an integer pointer. */
static uint64_t bits(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

static void test_integers(void)
{
    harness_group("strtol, strtoul: bases, prefixes, end pointer, saturation");
    static const struct {
        const char *text;
        int base;
        long expected;
        /* used is how far end must be from text; range_error asks for ERANGE. */
        int used;
        int range_error;
    } cases[] = {
        {"  -123x", 10, -123, 6, 0},
        {"- 1", 10, 0, 0, 0},
        {"+42", 10, 42, 3, 0},
        {"0x1A", 0, 26, 4, 0},
        {"0X1a", 16, 26, 4, 0},
        {"1a", 16, 26, 2, 0},
        {"017", 0, 15, 3, 0},
        {"0", 0, 0, 1, 0},
        {"09", 0, 0, 1, 0},
        {"0xg", 0, 0, 1, 0},         /* the number is the 0 before the x */
        {"0x", 16, 0, 1, 0},
        {"zZ", 36, 35 * 36 + 35, 2, 0},
        {"777", 8, 511, 3, 0},
        {"2147483647", 10, 2147483647, 10, 0},
        {"2147483648", 10, 0x7FFFFFFF, 10, 1},
        {"-2147483648", 10, (long)0x80000000, 11, 0},
        {"-2147483649", 10, (long)0x80000000, 11, 1},
        {"99999999999999999999", 10, 0x7FFFFFFF, 20, 1},
        {"-99999999999999999999", 10, (long)0x80000000, 21, 1},
        {"12", 1, 0, 0, 0},
        {"12", 37, 0, 0, 0},
        {"12", -1, 0, 0, 0},
        {"", 10, 0, 0, 0},
        {"   ", 10, 0, 0, 0},
        {"-", 10, 0, 0, 0},
    };
    /* Some worked cases: "zZ" in base 36 is 35*36+35 = 1295. In "09" with base 0, the leading 0
       selects octal and 9 is not an octal digit, so only one character is used. "- 1" and the
       bases 1, 37 and -1 consume nothing, leaving end at the text with 0 and errno unchanged. */
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        char *end = NULL;
        /* errno is cleared before each call, so the ERANGE check sees only this conversion. */
        errno = 0;
        long value = strtol(cases[i].text, &end, cases[i].base);
        if (value != cases[i].expected || end != cases[i].text + cases[i].used ||
            errno != (cases[i].range_error ? ERANGE : 0))
            harness_print("  case '%s' base %d: %d, used %d, errno %x\n", cases[i].text, cases[i].base,
                          (int)value, (int)(end - cases[i].text), errno);
        /* The saturating rows show that long holds 32 bits here: "2147483648" gives 0x7FFFFFFF
           with ERANGE. */
        CHECK_EQ(value, cases[i].expected);
        CHECK_EQ(end - cases[i].text, cases[i].used);
        CHECK_EQ(errno, cases[i].range_error ? ERANGE : 0);
    }

    errno = 0;
    /* A minus sign negates in unsigned arithmetic without a range error: "-1" gives 0xFFFFFFFF,
       and "-4294967295" gives 2^32 - 4294967295 = 1. */
    CHECK_EQ(strtoul("-1", NULL, 10), 0xFFFFFFFFul);
    CHECK_EQ(errno, 0);
    CHECK_EQ(strtoul("4294967295", NULL, 10), 0xFFFFFFFFul);
    CHECK_EQ(errno, 0);
    CHECK_EQ(strtoul("4294967296", NULL, 10), 0xFFFFFFFFul);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    CHECK_EQ(strtoul("-4294967295", NULL, 10), 1);
    CHECK_EQ(errno, 0);

    harness_group("strtoll, strtoull: the same rules over 64 bits");
    errno = 0;
    CHECK(strtoll("9223372036854775807", NULL, 10) == 0x7FFFFFFFFFFFFFFFll);
    CHECK(strtoll("-9223372036854775808", NULL, 10) == (long long)0x8000000000000000ull);
    CHECK_EQ(errno, 0);
    CHECK(strtoll("9223372036854775808", NULL, 10) == 0x7FFFFFFFFFFFFFFFll);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    /* The magnitude 2^63+1 is one past what a negative long long holds, so the result saturates to
       the minimum with ERANGE. */
    CHECK(strtoll("-0x8000000000000001", NULL, 0) == (long long)0x8000000000000000ull);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    CHECK(strtoull("0xFFFFFFFFFFFFFFFF", NULL, 16) == 0xFFFFFFFFFFFFFFFFull);
    CHECK(strtoull("-1", NULL, 10) == 0xFFFFFFFFFFFFFFFFull);
    CHECK_EQ(errno, 0);
    CHECK(strtoull("18446744073709551616", NULL, 10) == 0xFFFFFFFFFFFFFFFFull);
    CHECK_EQ(errno, ERANGE);

    harness_group("atoi and atol");
    errno = 0;
    CHECK_EQ(atoi("12abc"), 12);
    CHECK_EQ(atoi("abc"), 0);
    CHECK_EQ(atol(" -7"), -7);
    CHECK_EQ(errno, 0);
    /* atoi saturates like strtol and sets ERANGE for a value past 32 bits. */
    CHECK_EQ(atoi("3000000000"), 0x7FFFFFFF);
    CHECK_EQ(errno, ERANGE);
}

static const struct floating_case {
    const char *text;
    double expected;
    /* Values below the smallest normal double read as 0.0 here. In this table only the
       out-of-range exponents in "1e-99999" and in the overflowing rows set ERANGE. */
    int used;          /* -1: the whole text */
    int range_error;
} floating_cases[] = {
    {"1.5e3", 1500.0, -1, 0},
    {".5", 0.5, -1, 0},
    {"1.", 1.0, -1, 0},
    {".", 0.0, 0, 0},
    {"-.e1", 0.0, 0, 0},
    {"  +2.5x", 2.5, 6, 0},
    {"1.5e", 1.5, 3, 0},           /* the number ends before an empty exponent */
    {"1e+", 1.0, 1, 0},
    {"0.1", 0.1, -1, 0},
    {"3.14159", 3.14159, -1, 0},
    {"123456789012345678", 123456789012345678.0, -1, 0},
    {"9007199254740993", 9007199254740992.0, -1, 0},      /* a tie: to even */
    {"9007199254740995", 9007199254740996.0, -1, 0},
    {"0.30000000000000004", 0.30000000000000004, -1, 0},
    {"1e23", 1e23, -1, 0},
    {"8.98846567431158e307", 8.98846567431158e307, -1, 0},
    {"2.2250738585072014e-308", 2.2250738585072014e-308, -1, 0},
    {"2.2250738585072011e-308", 0.0, -1, 0},                /* would be subnormal */
    {"2.2250738585072012e-308", 2.2250738585072014e-308, -1, 0}, /* rounds up to the smallest normal */
    {"2.225073858507201136e-308", 0.0, -1, 0},
    {"2.2250738585072011361e-308", 2.2250738585072014e-308, -1, 0},
    {"1.7976931348623157e308", 1.7976931348623157e308, -1, 0},
    {"1.7976931348623158e308", 1.7976931348623157e308, -1, 0},
    {"1.7976931348623159e308", __builtin_inf(), -1, 1},   /* rounds past the largest */
    {"4.9e-324", 0.0, -1, 0},
    {"1e400", __builtin_inf(), -1, 1},
    {"-1e400", -__builtin_inf(), -1, 1},
    {"1e-400", 0.0, -1, 0},
    {"1e99999", __builtin_inf(), -1, 1},
    {"1e-99999", 0.0, -1, 1},
    {"00.00e99999", 0.0, -1, 0},   /* zero stays zero */
    {"0e-99999", 0.0, -1, 0},
    {"1234567890123456789012345678901234567890", 1.2345678901234568e39, -1, 0},
    {"0.000000000000000000000000000000000000001", 1e-39, -1, 0},
    {"123456789012345678901234567890123456789e-39", 0.12345678901234568, -1, 0},
    {"1e-307", 1e-307, -1, 0},
    {"5e-324", 0.0, -1, 0},
    {"7.2057594037927933e16", 72057594037927936.0, -1, 0},
    {"2.4703282292062328e-324", 0.0, -1, 0},
};

static void test_floating(void)
{
    harness_group("strtod: digits, end pointer, correct rounding, range errors");
    for (size_t i = 0; i < COUNT_OF(floating_cases); i++) {
        const struct floating_case *c = &floating_cases[i];
        char *end = NULL;
        errno = 0;
        double value = strtod(c->text, &end);
        /* A used of -1 is resolved here to the full length of the text. */
        int used = c->used < 0 ? (int)strlen(c->text) : c->used;
        /* A row passes only with identical bits, the exact end position and the exact errno. */
        int ok = bits(value) == bits(c->expected) && end == c->text + used &&
                 errno == (c->range_error ? ERANGE : 0);
        if (!ok)
            harness_print("  case '%s': bits %x%x, used %d, errno %x\n", c->text, (unsigned)(bits(value) >> 32),
                          (unsigned)bits(value), (int)(end - c->text), errno);
        harness_check(ok, c->text, __FILE__, __LINE__);
    }

    harness_group("strtod: signs survive zero and underflow");
    CHECK(bits(strtod("-0", NULL)) == bits(-0.0));
    CHECK(bits(strtod("-1e-400", NULL)) == bits(-0.0));
    errno = 0;
    CHECK(bits(strtod("-1e-99999", NULL)) == bits(-0.0));
    CHECK_EQ(errno, ERANGE);
    CHECK(bits(strtod("-0e99999", NULL)) == bits(-0.0));
    CHECK(bits(atof("-2.5")) == bits(-2.5));

    harness_group("strtod: every power of ten that a double holds reads back exactly");
    char text[16];
    double power = 1.0;
    int mismatches = 0;
    /* Every power from 1e0 to 1e22 is exact in a double, since 5^22 is below 2^53. Repeated
       multiplication by 10.0 therefore builds the same values exactly, and != is a fair test.
       Exponent 15 is written as "1e15". */
    for (int exponent = 0; exponent <= 22; exponent++, power *= 10.0) {
        text[0] = '1', text[1] = 'e';
        int n = exponent, position = 2;
        if (n >= 10) text[position++] = (char)('0' + n / 10);
        text[position++] = (char)('0' + n % 10);
        text[position] = 0;
        if (strtod(text, NULL) != power) mismatches++;
    }
    CHECK_EQ(mismatches, 0);
}

/* A small generator of its own, so the run is the same everywhere. */
static uint32_t state = 20261215;
static uint32_t next_random(void)
{
    state = state * 1103515245u + 12345u;
    /* The low 8 bits of a power-of-two-modulus linear congruential generator have short cycles, so
       they are dropped. */
    return state >> 8;
}

static void test_random_texts(void)
{
    harness_group("seeded random texts: no crash, end inside the text, nothing written");
    static const char alphabet[] = "0123456789012345678901234567890.eE+-xX  \tabczZ9";
    /* The area has 32 guard bytes, then a 64-byte slot for the text, then 32 more guard bytes. A
       text of at most 59 characters plus its terminator fits in the slot. */
    static unsigned char area[32 + 64 + 32];
    char *text = (char *)area + 32;
    int bad = 0;
    for (int round = 0; round < 20000; round++) {
        harness_fill(area, HARNESS_CANARY, sizeof area);
        int length = (int)(next_random() % 60);
        /* sizeof alphabet - 1 leaves out the terminator, so every character drawn is printable or
           a blank. */
        for (int i = 0; i < length; i++) text[i] = alphabet[next_random() % (sizeof alphabet - 1)];
        text[length] = 0;
        char *end;
        double value = strtod(text, &end);
        if (end < text || end > text + length) bad++;
        if (end == text && value != 0.0) bad++;
        /* A base of next_random() % 38 ranges over 0 to 37, so the invalid bases 1 and 37 are
           drawn too. */
        long integer = strtol(text, &end, (int)(next_random() % 38));
        if (end < text || end > text + length || (end == text && integer != 0)) bad++;
        unsigned long long wide = strtoull(text, &end, 0);
        if (end < text || end > text + length || (end == text && wide != 0)) bad++;
        /* Every guard byte before the text and every byte after its terminator must still hold the
           canary, so no parser wrote outside the text. */
        if (!harness_untouched(area, 32) || !harness_untouched(text + length + 1, 64 - length - 1 + 32)) bad++;
    }
    CHECK_EQ(bad, 0);

    /* Long runs of digits: the record keeps 32 and the result is still the
     * nearest double of the first 32. */
    static char digits[2100];
    memset(digits, '7', 2000);
    /* Two thousand sevens make a number near 7.8e1999, far past the largest double, so strtod
       gives infinity with ERANGE. */
    digits[2000] = 0;
    errno = 0;
    CHECK(strtod(digits, NULL) == __builtin_inf());
    CHECK_EQ(errno, ERANGE);
    /* After "0." there are 1998 sevens, and the value must equal the double nearest
       0.77777777777777777 without a range error. */
    digits[0] = '0', digits[1] = '.';
    errno = 0;
    CHECK(strtod(digits, NULL) == 0.77777777777777777);
    CHECK_EQ(errno, 0);
}

int main(void)
{
    test_integers();
    test_floating();
    test_random_texts();
    return harness_finish();
}
