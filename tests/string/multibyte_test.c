/* Multibyte and wide conversions of the C locale: one byte per character,
 * bytes 80-FF widened as signed values, no shift state, never an invalid
 * character. Output buffers carry canaries, checked after every case. */
#include "harness.h"
#include <stdlib.h>

#define CANARY_WIDE ((wchar_t)0xA5A5)

static int wide_untouched(const wchar_t *wide, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (wide[i] != CANARY_WIDE)
            return 0;
    return 1;
}

static void fill_wide(wchar_t *wide, size_t count)
{
    for (size_t i = 0; i < count; i++)
        wide[i] = CANARY_WIDE;
}

static void single_characters(void)
{
    harness_group("wchar_t and MB_CUR_MAX");
    CHECK_EQ(sizeof(wchar_t), 2);
    CHECK_EQ(MB_CUR_MAX, 1);

    harness_group("mbtowc and mblen");
    wchar_t wide = CANARY_WIDE;
    CHECK_EQ(mbtowc(&wide, NULL, 1), 0); /* no shift states */
    CHECK_EQ(mbtowc(&wide, "a", 0), -1);
    CHECK_EQ(wide, CANARY_WIDE);
    CHECK_EQ(mbtowc(&wide, "a", 1), 1);
    CHECK_EQ(wide, 'a');
    /* Byte 0xE9 is -23 as a signed char, and widening it to the 2-byte wchar_t gives 0xFFE9. */
    CHECK_EQ(mbtowc(&wide, "\xE9", 1), 1);
    CHECK_EQ(wide, 0xFFE9);
    CHECK_EQ(mbtowc(&wide, "\x80", 5), 1);
    CHECK_EQ(wide, 0xFF80);
    CHECK_EQ(mbtowc(&wide, "\x7F", 1), 1);
    CHECK_EQ(wide, 0x7F);
    CHECK_EQ(mbtowc(&wide, "", 1), 0);
    CHECK_EQ(wide, 0);
    CHECK_EQ(mbtowc(NULL, "x", 1), 1);
    CHECK_EQ(mbtowc(NULL, "", 1), 0);
    CHECK_EQ(mblen("x", 4), 1);
    CHECK_EQ(mblen("\xFF", 1), 1);
    CHECK_EQ(mblen("", 1), 0);
    CHECK_EQ(mblen("x", 0), -1);
    CHECK_EQ(mblen(NULL, 0), 0);

    harness_group("wctomb");
    unsigned char bytes[3];
    harness_fill(bytes, HARNESS_CANARY, sizeof bytes);
    CHECK_EQ(wctomb(NULL, 'a'), 0);
    /* Writing at bytes + 1 keeps a canary on each side, so the check below catches a store of more
       than the one byte. */
    CHECK_EQ(wctomb((char *)bytes + 1, (wchar_t)0xFFE9), 1);
    CHECK_EQ(bytes[1], 0xE9);
    CHECK(harness_untouched(bytes, 1) && harness_untouched(bytes + 2, 1));
    CHECK_EQ(wctomb((char *)bytes + 1, (wchar_t)0x0141), 1); /* the low byte only */
    CHECK_EQ(bytes[1], 0x41);
    CHECK(harness_untouched(bytes, 1) && harness_untouched(bytes + 2, 1));

    harness_group("every byte round-trips");
    int errors = 0;
    for (int c = 0; c < 256; c++) {
        char in = (char)c, out = 0;
        wide = 0;
        int length = mbtowc(&wide, &in, 1);
        /* The expected length is 0 only for byte 0 and 1 otherwise, and the expected wide value
           goes through signed char; for example, c = 0x80 gives -128, which is 0xFF80. */
        errors += length != (c != 0) || wide != (wchar_t)(signed char)c;
        errors += wctomb(&out, wide) != 1 || out != in;
    }
    CHECK_EQ(errors, 0);
}

static void string_conversions(void)
{
    harness_group("mbstowcs");
    wchar_t wide[8];
    /* Elements 0 and 7 are canaries; the output starts at element 1. */
    static const struct {
        const char *source;
        size_t limit, result;
        wchar_t stored[5];
        /* This counts the elements that must be written, including the terminating zero only when
           the limit leaves room for it; {"ab", 2} stores two and no terminator. */
        size_t stored_count;
    } cases[] = {
        {"ab", 5, 2, {'a', 'b', 0}, 3},
        {"ab", 1, 1, {'a'}, 1},
        {"ab", 2, 2, {'a', 'b'}, 2},
        {"ab", 3, 2, {'a', 'b', 0}, 3},
        {"ab", 0, 0, {0}, 0},
        {"", 4, 0, {0}, 1},
        {"\xE9\x80z", 6, 3, {0xFFE9, 0xFF80, 'z', 0}, 4},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        fill_wide(wide, 8);
        /* Starting at wide + 1 leaves element 0 as a lower canary. */
        CHECK_EQ(mbstowcs(wide + 1, cases[i].source, cases[i].limit), cases[i].result);
        int differences = 0;
        for (size_t k = 0; k < cases[i].stored_count; k++)
            differences += wide[1 + k] != cases[i].stored[k];
        CHECK_EQ(differences, 0);
        CHECK(wide_untouched(wide, 1));
        /* The count runs up to element 7; for stored_count 3 it checks elements 4 to 7. */
        CHECK(wide_untouched(wide + 1 + cases[i].stored_count, 7 - cases[i].stored_count));
    }
    /* Without a destination only the length is counted. */
    CHECK_EQ(mbstowcs(NULL, "hello", 0), 5);
    CHECK_EQ(mbstowcs(NULL, "", 3), 0);

    harness_group("wcstombs");
    static const wchar_t text[] = {'a', 'b', 0xFFE9, 0};
    /* The low byte of 0x0100 is zero, so the string ends after 'x' and the result is 1. */
    static const wchar_t with_0100[] = {'x', 0x0100, 'y', 0};
    static const struct {
        const wchar_t *source;
        size_t limit, result;
        const char *stored;
        /* A limit of 3 with "ab\xE9" fills the buffer exactly, so no zero byte is stored and
           stored_count is 3. */
        size_t stored_count;
    } wide_cases[] = {
        {text, 8, 3, "ab\xE9", 4},
        {text, 4, 3, "ab\xE9", 4},
        {text, 3, 3, "ab\xE9", 3},
        {text, 1, 1, "a", 1},
        {text, 0, 0, "", 0},
        {with_0100, 8, 1, "x", 2}, /* 0x0100 stores a zero byte and ends the string */
    };
    unsigned char bytes[10];
    for (size_t i = 0; i < COUNT_OF(wide_cases); i++) {
        harness_fill(bytes, HARNESS_CANARY, sizeof bytes);
        CHECK_EQ(wcstombs((char *)bytes + 1, wide_cases[i].source, wide_cases[i].limit), wide_cases[i].result);
        int differences = 0;
        for (size_t k = 0; k < wide_cases[i].stored_count; k++)
            differences += bytes[1 + k] != (unsigned char)wide_cases[i].stored[k];
        CHECK_EQ(differences, 0);
        CHECK(harness_untouched(bytes, 1));
        /* 9 - stored_count checks up to bytes[9], the last element of the buffer. */
        CHECK(harness_untouched(bytes + 1 + wide_cases[i].stored_count, 9 - wide_cases[i].stored_count));
    }
    CHECK_EQ(wcstombs(NULL, text, 0), 3);
    /* Counting without a destination also stops at 0x0100, because its low byte is zero. */
    CHECK_EQ(wcstombs(NULL, with_0100, 8), 1);

    harness_group("string round trip of every byte");
    char all[256], back[256];
    wchar_t widened[256];
    for (int c = 1; c < 256; c++)
        all[c - 1] = (char)c;
    all[255] = 0;
    CHECK_EQ(mbstowcs(widened, all, 256), 255);
    CHECK_EQ(widened[0x7F - 1], 0x7F);
    CHECK_EQ(widened[0x80 - 1], 0xFF80);
    /* A limit of 256 leaves room for the terminator after the 255 converted characters. */
    CHECK_EQ(widened[255], 0);
    CHECK_EQ(wcstombs(back, widened, 256), 255);
    int differences = 0;
    /* All 256 bytes are compared, so the terminator must come back as well. */
    for (int i = 0; i < 256; i++)
        differences += back[i] != all[i];
    CHECK_EQ(differences, 0);
}

int main(void)
{
    single_characters();
    string_conversions();
    return harness_finish();
}
