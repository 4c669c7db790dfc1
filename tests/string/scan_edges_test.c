/* The scanning and comparing functions that read several bytes at a time
 * (strlen, strchr, memchr, strcmp, memcmp, strstr, and the copies and
 * bounded compares strcpy, stpcpy, strncpy, strncat, strncmp): every start alignment
 * and every place of the byte that decides the result, against byte-by-byte
 * references, and strings and blocks that end exactly at the last byte
 * before an inaccessible page, where a read of one byte too many faults. */
#include "harness.h"
#include <native.h>
#include <string.h>

#define PAGE 4096u

/* A page whose next page is not mapped at all: an area of two pages is
 * made and deleted, and an area of one page made in its first page. Each
 * test string is placed so that it ends at the page's last byte. */
static unsigned char *edge_page(const char *name)
{
    void *address = 0;
    area_ident area = create_area(name, &address, ANY_ADDRESS, 2 * PAGE, NO_LOCK, READ_AREA | WRITE_AREA);
    if (area < 0 || delete_area(area) != 0) return 0;
    area = create_area(name, &address, EXACT_ADDRESS, PAGE, NO_LOCK, READ_AREA | WRITE_AREA);
    return area < 0 ? 0 : address;
}

static size_t reference_length(const unsigned char *s)
{
    size_t n = 0;
    while (s[n]) n++;
    return n;
}

static int reference_strcmp(const unsigned char *a, const unsigned char *b)
{
    while (*a && *a == *b) a++, b++;
    return *a - *b;
}

static int reference_memcmp(const unsigned char *a, const unsigned char *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

static const unsigned char *reference_strstr(const unsigned char *text, const unsigned char *pattern)
{
    size_t m = reference_length(pattern);
    for (;; text++) {
        size_t i = 0;
        while (i < m && text[i] == pattern[i]) i++;
        if (i == m) return text;
        if (!*text) return 0;
    }
}

static unsigned int seed = 2024;
static unsigned int next_number(void)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

/* Every start offset in two chunks, every length up to 70, the sought or
 * deciding byte at every place (and absent), with bytes above 0x7F. */
static void alignments(void)
{
    harness_group("every alignment and every place of the deciding byte");
    static unsigned char a[160] __attribute__((aligned(64)));
    static unsigned char b[160] __attribute__((aligned(64)));
    int failures = 0;
    for (size_t offset = 0; offset < 32; offset++)
        for (size_t length = 0; length <= 70; length++) {
            unsigned char *s = a + offset;
            for (size_t i = 0; i < sizeof a; i++) a[i] = (unsigned char)(0x81 + i % 7);
            s[length] = 0;
            failures += strlen((char *)s) != length;
            failures += strchr((char *)s, 0) != (char *)s + length;
            failures += memchr(s, 0, length) != 0;
            failures += memchr(s, 0, length + 1) != s + length;
            for (size_t at = 0; at < length; at++) {
                unsigned char saved = s[at];
                s[at] = 0xF3;
                failures += strchr((char *)s, 0xF3) != (char *)s + at;
                failures += memchr(s, 0xF3, length) != s + at;
                failures += memchr(s, 0xF3, at) != 0;
                s[at] = saved;
            }
            failures += strchr((char *)s, 0xF3) != 0;

            /* b: the same bytes at another alignment, one byte changed. */
            unsigned char *t = b + (offset * 7 + 3) % 32;
            for (size_t at = 0; at <= length; at++) {
                memcpy(t, s, length + 1);
                t[at] = (unsigned char)(t[at] + (at % 2 ? 1 : -1));
                failures += strcmp((char *)s, (char *)t) != reference_strcmp(s, t);
                failures += strcmp((char *)t, (char *)s) != reference_strcmp(t, s);
                failures += memcmp(s, t, length + 1) != reference_memcmp(s, t, length + 1);
                failures += memcmp(t, s, at) != 0;
            }
            memcpy(t, s, length + 1);
            failures += strcmp((char *)s, (char *)t) != 0;
            failures += memcmp(s, t, length) != 0;
        }
    CHECK_EQ(failures, 0);
}

/* Strings and blocks whose last byte is the last byte of the page. */
static void page_edges(void)
{
    harness_group("strings and blocks ending at an inaccessible page");
    unsigned char *page = edge_page("edge one");
    unsigned char *other = edge_page("edge two");
    CHECK(page && other);
    if (!page || !other) return;
    unsigned char *end = page + PAGE, *other_end = other + PAGE;
    int failures = 0;
    for (size_t length = 0; length < 80; length++) {
        unsigned char *s = end - length - 1;
        for (size_t i = 0; i < length; i++) s[i] = (unsigned char)('a' + i % 26);
        s[length] = 0;
        failures += strlen((char *)s) != length;
        failures += strchr((char *)s, '#') != 0;
        failures += strchr((char *)s, 0) != (char *)s + length;
        failures += memchr(s, '#', length + 1) != 0;
        failures += strstr((char *)s, "zz#") != 0;
        failures += strstr((char *)s, "abcdefghijklmnopqrstuvwxyzab#") != 0;
        /* The text's own last bytes, which end at the page too. */
        const unsigned char *tail = s + (length > 3 ? length - 3 : 0);
        failures += (unsigned char *)strstr((char *)s, (char *)tail) != reference_strstr(s, tail);

        /* The other string at every alignment, also ending at its page. */
        unsigned char *t = other_end - length - 1;
        memcpy(t, s, length + 1);
        failures += strcmp((char *)s, (char *)t) != 0;
        failures += memcmp(s, t, length + 1) != 0;
        if (length > 0) {
            t[length - 1] ^= 1;
            failures += strcmp((char *)s, (char *)t) != reference_strcmp(s, t);
            failures += memcmp(s, t, length + 1) != reference_memcmp(s, t, length + 1);
            /* A shorter string against the one that ends at the page. */
            failures += strcmp((char *)s + 1, (char *)t) != reference_strcmp(s + 1, t);
        }
    }
    CHECK_EQ(failures, 0);
}

/* strcmp reads b a word at a time only inside one page: b crossing from one
 * page into the next at every place, a against it at every alignment, with
 * the deciding byte (a difference or the end) before, at and after the
 * boundary. */
static void across_a_page(void)
{
    harness_group("strcmp of a string that crosses into the next page");
    static unsigned char pages[2 * PAGE] __attribute__((aligned(4096)));
    static unsigned char a[64] __attribute__((aligned(64)));
    unsigned char *boundary = pages + PAGE;
    int failures = 0;
    for (size_t before = 1; before <= 12; before++)
        for (size_t shift = 0; shift < 4; shift++)
            for (size_t at = 0; at < 24; at++) {
                unsigned char *t = boundary - before, *s = a + shift;
                for (size_t i = 0; i < 30; i++) s[i] = t[i] = (unsigned char)('a' + i % 26);
                s[30] = t[30] = 0;
                failures += strcmp((char *)s, (char *)t) != 0;
                t[at] = (unsigned char)(at % 2 ? 0 : t[at] + 1);
                failures += strcmp((char *)s, (char *)t) != reference_strcmp(s, t);
                failures += strcmp((char *)t, (char *)s) != reference_strcmp(t, s);
            }
    CHECK_EQ(failures, 0);
}

/* Random texts over small alphabets (so that patterns repeat themselves,
 * the hard case of a linear search) against the naive search. */
static void strstr_against_reference(void)
{
    harness_group("strstr against a naive search over random texts");
    static unsigned char text[700], pattern[90];
    int failures = 0;
    for (int round = 0; round < 3000; round++) {
        unsigned alphabet = 1 + next_number() % 4;
        size_t text_length = next_number() % (round < 2000 ? 60 : sizeof text - 1);
        size_t pattern_length = 1 + next_number() % (round % 3 ? 8 : sizeof pattern - 1);
        for (size_t i = 0; i < text_length; i++) text[i] = (unsigned char)('a' + next_number() % alphabet);
        text[text_length] = 0;
        if (next_number() % 2 && pattern_length <= text_length) {
            /* A piece of the text, sometimes with its last byte changed. */
            size_t from = next_number() % (text_length - pattern_length + 1);
            memcpy(pattern, text + from, pattern_length);
            if (next_number() % 3 == 0) pattern[pattern_length - 1] = (unsigned char)('a' + next_number() % alphabet);
        } else {
            for (size_t i = 0; i < pattern_length; i++) pattern[i] = (unsigned char)('a' + next_number() % alphabet);
        }
        pattern[pattern_length] = 0;
        if ((unsigned char *)strstr((char *)text, (char *)pattern) != reference_strstr(text, pattern)) failures++;
    }
    CHECK_EQ(failures, 0);

    static const struct { const char *text, *pattern; int at; } cases[] = {
        {"aaab", "aab", 1},   {"abc", "", 0},          {"", "", 0},          {"", "a", -1},
        {"abababc", "ababc", 2}, {"xabcabcabd", "abcabd", 4}, {"aaaaaaaab", "aaab", 5},
        {"banana", "nana", 2}, {"ab", "abc", -1},       {"\xff\x80\xff", "\x80\xff", 1},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        char *found = strstr(cases[i].text, cases[i].pattern);
        CHECK_EQ(found ? found - cases[i].text : -1, cases[i].at);
    }
}

/* Word scans flag bytes by arithmetic on the whole word: a borrow from a
 * zero or matching byte must never make a later byte look like a find, and
 * bytes with the high bit set must not look like zeros. Random texts over a
 * small alphabet of such bytes, every value searched for. */
static const unsigned char *reference_strchr(const unsigned char *s, unsigned char c)
{
    for (;; s++) {
        if (*s == c) return s;
        if (*s == 0) return NULL;
    }
}

static const unsigned char *reference_memchr(const unsigned char *s, unsigned char c, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (s[i] == c) return s + i;
    return NULL;
}

static const unsigned char *reference_strrchr(const unsigned char *s, unsigned char c)
{
    const unsigned char *last = NULL;
    for (;; s++) {
        if (*s == c) last = s;
        if (*s == 0) return last;
    }
}

static const unsigned char *reference_memrchr(const unsigned char *s, unsigned char c, size_t n)
{
    while (n > 0)
        if (s[--n] == c) return s + n;
    return NULL;
}

static void tricky_bytes(void)
{
    harness_group("strchr, memchr, strrchr and __memrchr among bytes 0x00, 0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF");
    static const unsigned char alphabet[] = {0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF, 0x00};
    static const unsigned char wanted[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    unsigned char text[48];
    int failures = 0;
    for (int round = 0; round < 3000; round++) {
        size_t length = next_number() % 40;
        size_t start = next_number() % 4;
        for (size_t i = 0; i < length; i++)
            text[start + i] = alphabet[next_number() % (round % 2 ? 6 : 7)];
        text[start + length] = 0;
        const unsigned char *s = text + start;
        for (size_t w = 0; w < COUNT_OF(wanted); w++) {
            failures += (const unsigned char *)strchr((const char *)s, wanted[w]) != reference_strchr(s, wanted[w]);
            failures += memchr(s, wanted[w], length) != reference_memchr(s, wanted[w], length);
            failures += (const unsigned char *)strrchr((const char *)s, wanted[w]) != reference_strrchr(s, wanted[w]);
            failures += __memrchr(s, wanted[w], length) != reference_memrchr(s, wanted[w], length);
        }
    }
    CHECK_EQ(failures, 0);
}

static int reference_strncmp(const unsigned char *a, const unsigned char *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i] || a[i] == 0) return a[i] - b[i];
    return 0;
}

/* Copies at every source and destination alignment: exactly the bytes they
 * must write and nothing after (a canary); strncmp at every limit around
 * the strings' lengths. */
static void copies_and_bounded_compares(void)
{
    harness_group("strcpy, stpcpy, strncpy, strncat, strncmp at every alignment and limit");
    static unsigned char source[64] __attribute__((aligned(8)));
    static unsigned char target[128] __attribute__((aligned(8)));
    static unsigned char other[64] __attribute__((aligned(8)));
    int failures = 0;
    for (size_t from = 0; from < 8; from++)
        for (size_t to = 0; to < 8; to++)
            for (size_t length = 0; length <= 40; length++) {
                unsigned char *s = source + from, *d = target + to;
                for (size_t i = 0; i < length; i++) s[i] = (unsigned char)(0x7E + i % 5);
                s[length] = 0;
                harness_fill(target, HARNESS_CANARY, sizeof target);
                failures += strcpy((char *)d, (char *)s) != (char *)d;
                failures += memcmp(d, s, length + 1) != 0;
                failures += !harness_untouched(d + length + 1, sizeof target - to - length - 1);
                harness_fill(target, HARNESS_CANARY, sizeof target);
                failures += stpcpy((char *)d, (char *)s) != (char *)d + length;
                failures += !harness_untouched(d + length + 1, sizeof target - to - length - 1);
                for (size_t limit = 0; limit <= length + 6; limit++) {
                    harness_fill(target, HARNESS_CANARY, sizeof target);
                    strncpy((char *)d, (char *)s, limit);
                    size_t copied = limit < length ? limit : length;
                    failures += memcmp(d, s, copied) != 0;
                    for (size_t i = copied; i < limit; i++) failures += d[i] != 0;
                    failures += !harness_untouched(d + limit, sizeof target - to - limit);

                    harness_fill(target, HARNESS_CANARY, sizeof target);
                    d[0] = 'x';
                    d[1] = 0;
                    strncat((char *)d, (char *)s, limit);
                    failures += d[0] != 'x' || memcmp(d + 1, s, copied) != 0 || d[1 + copied] != 0;
                    failures += !harness_untouched(d + copied + 2, sizeof target - to - copied - 2);

                    unsigned char *t = other + (from + to) % 8;
                    memcpy(t, s, length + 1);
                    size_t at = (limit + from) % (length + 1);
                    t[at] = (unsigned char)(t[at] + (at % 2 ? 1 : -1));
                    failures += strncmp((char *)s, (char *)t, limit) != reference_strncmp(s, t, limit);
                    failures += strncmp((char *)t, (char *)s, limit) != reference_strncmp(t, s, limit);
                }
            }
    CHECK_EQ(failures, 0);

    harness_group("copies and strncmp of strings ending at an inaccessible page");
    unsigned char *page = edge_page("edge three");
    CHECK(page != NULL);
    if (!page) return;
    unsigned char *end = page + PAGE;
    failures = 0;
    for (size_t length = 0; length < 40; length++) {
        /* Terminated, its NUL the page's last byte. */
        unsigned char *s = end - length - 1;
        for (size_t i = 0; i < length; i++) s[i] = (unsigned char)('a' + i % 26);
        s[length] = 0;
        failures += strcpy((char *)target, (char *)s) != (char *)target || memcmp(target, s, length + 1) != 0;
        strncpy((char *)target, (char *)s, 100);
        failures += memcmp(target, s, length + 1) != 0;
        failures += strncmp((char *)s, (char *)target, 100) != 0;
        failures += strncmp((char *)target, (char *)s, 100) != 0;
        /* Unterminated: exactly `length` bytes up to the page's end. */
        unsigned char *u = end - length;
        memmove(u, s, length);
        strncpy((char *)target, (char *)u, length);
        failures += memcmp(target, u, length) != 0;
        failures += strncmp((char *)u, (char *)target, length) != 0;
        target[0] = 0;
        strncat((char *)target, (char *)u, length);
        failures += memcmp(target, u, length) != 0 || target[length] != 0;
    }
    CHECK_EQ(failures, 0);
}

int main(void)
{
    copies_and_bounded_compares();
    tricky_bytes();
    alignments();
    page_edges();
    across_a_page();
    strstr_against_reference();
    return harness_finish();
}
