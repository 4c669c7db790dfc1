/* Byte strings: exact results of the comparisons (differences, -1/+1),
 * returned pointers of the searches, the tokeniser's team-wide position,
 * and the bytes the copying functions write, with canaries before and
 * after every output buffer. */
#include "harness.h"
#include <malloc.h>
#include <string.h>
#include <strings.h>

/* Output buffers live at OUTPUT in an arena whose other bytes are canaries. */
#define ARENA 48
#define OUTPUT 8
static char arena[ARENA];

static char *fresh_output(const char *initial)
{
    harness_fill(arena, HARNESS_CANARY, ARENA);
    if (initial) {
        size_t i = 0;
        do
            arena[OUTPUT + i] = initial[i];
        while (initial[i++]);
    }
    return arena + OUTPUT;
}

/* The arena holds `count` expected bytes at OUTPUT and canaries elsewhere. */
static int output_is(const char *expected, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (arena[OUTPUT + i] != expected[i])
            return 0;
    return harness_untouched(arena, OUTPUT) && harness_untouched(arena + OUTPUT + count, ARENA - OUTPUT - count);
}

static void comparisons(void)
{
    static const struct {
        const char *a, *b;
        int compare;      /* strcmp: the difference of the unsigned bytes */
        int case_compare; /* strcasecmp: the difference of the lowered bytes */
    } cases[] = {
        {"", "", 0, 0},
        {"a", "b", -1, -1},
        {"b", "a", 1, 1},
        {"ab", "a", 'b', 'b'},
        {"a", "ab", -'b', -'b'},
        {"\x80", "\x7F", 1, 1},
        {"\xFF", "a", 0xFF - 'a', 0xFF - 'a'},
        {"abc", "abd", -1, -1},
        {"HeLLo", "hello", 'H' - 'h', 0},
        {"hello", "HELLO!", 'h' - 'H', -'!'},
        {"A", "b", 'A' - 'b', 'a' - 'b'},
        {"[", "{", '[' - '{', '[' - '{'},
        {"Z", "[", 'Z' - '[', 'z' - '['},
        {"\xC9", "\xE9", 0xC9 - 0xE9, 0xC9 - 0xE9}, /* no case above 7F */
    };
    harness_group("strcmp, strcoll, strcasecmp");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        CHECK_EQ(strcmp(cases[i].a, cases[i].b), cases[i].compare);
        CHECK_EQ(strcoll(cases[i].a, cases[i].b), cases[i].compare);
        CHECK_EQ(strcasecmp(cases[i].a, cases[i].b), cases[i].case_compare);
        /* With a limit past both ends the bounded forms agree. */
        CHECK_EQ(strncmp(cases[i].a, cases[i].b, 100), cases[i].compare);
        CHECK_EQ(strncasecmp(cases[i].a, cases[i].b, 100), cases[i].case_compare);
    }

    static const struct {
        const char *a, *b;
        size_t limit;
        int compare, case_compare;
    } bounded[] = {
        {"abcX", "abcY", 3, 0, 0},
        {"abcX", "ABCY", 3, 'a' - 'A', 0},
        {"abcX", "ABCY", 4, 'a' - 'A', 'x' - 'y'},
        {"abcX", "abcY", 4, 'X' - 'Y', 'x' - 'y'},
        {"a", "b", 0, 0, 0},
        {"ab", "a", 1, 0, 0},
        {"ab", "a", 2, 'b', 'b'},
        {"\x80", "\x01", 1, 0x7F, 0x7F},
    };
    harness_group("strncmp, strncasecmp");
    for (size_t i = 0; i < COUNT_OF(bounded); i++) {
        CHECK_EQ(strncmp(bounded[i].a, bounded[i].b, bounded[i].limit), bounded[i].compare);
        CHECK_EQ(strncasecmp(bounded[i].a, bounded[i].b, bounded[i].limit), bounded[i].case_compare);
    }
    /* The same address is equal at once, and a zero limit reads nothing. */
    const char *text = "Same";
    CHECK_EQ(strcasecmp(text, text), 0);
    CHECK_EQ(strncasecmp(text, text, 50), 0);
    CHECK_EQ(strncmp(NULL, NULL, 0), 0);
    CHECK_EQ(strncasecmp(NULL, "x", 0), 0);
    /* The limit stops the bounded forms before bytes that differ beyond it. */
    char unterminated[3] = {'a', 'b', 'c'};
    CHECK_EQ(strncmp(unterminated, "abcd", 3), 0);
    CHECK_EQ(strncasecmp(unterminated, "ABCD", 3), 0);

    harness_group("memcmp gives the sign only");
    static const struct {
        const char *a, *b;
        size_t length;
        int result;
    } blocks[] = {
        {"\x01", "\x05", 1, -1},     {"\x05", "\x01", 1, 1},   {"\x80", "\x7F", 1, 1},
        {"ab\0c", "ab\0d", 4, -1}, /* NUL is an ordinary byte */
        {"ab\0c", "ab\0d", 3, 0},    {"xyz", "abc", 0, 0},     {"\xFF\x00", "\xFF\x01", 2, -1},
    };
    for (size_t i = 0; i < COUNT_OF(blocks); i++)
        CHECK_EQ(memcmp(blocks[i].a, blocks[i].b, blocks[i].length), blocks[i].result);
    /* A difference at every position of a longer block. */
    unsigned char left[64], right[64];
    int errors = 0;
    for (size_t length = 1; length <= 64; length++) {
        for (size_t at = 0; at < length; at++) {
            for (size_t k = 0; k < 64; k++)
                left[k] = right[k] = (unsigned char)(k * 7 + 1);
            right[at] = (unsigned char)(left[at] + 1);
            errors += memcmp(left, right, length) != -1 || memcmp(right, left, length) != 1;
            errors += memcmp(left, right, at) != 0;
        }
    }
    CHECK_EQ(errors, 0);
}

static void searches(void)
{
    harness_group("strlen");
    CHECK_EQ(strlen(""), 0);
    CHECK_EQ(strlen("a"), 1);
    CHECK_EQ(strlen("hello, world"), 12);
    CHECK_EQ(strlen("\xFF\x80"), 2);

    harness_group("strchr and strrchr");
    const char *text = "abcabc\xE9";
    CHECK(strchr(text, 'b') == text + 1);
    CHECK(strrchr(text, 'b') == text + 4);
    CHECK(strchr(text, 'z') == NULL);
    CHECK(strrchr(text, 'z') == NULL);
    CHECK(strchr(text, 0) == text + 7);
    CHECK(strrchr(text, 0) == text + 7);
    CHECK(strchr(text, 0x161) == text); /* the low byte 0x61 */
    CHECK(strrchr(text, 0x161) == text + 3);
    CHECK(strchr(text, 0xE9) == text + 6);  /* as an int, not a signed char */
    CHECK(strchr(text, -23) == text + 6);   /* (char)0xE9 */
    CHECK(strrchr(text, 0x1E9) == text + 6);
    CHECK(strchr("", 'a') == NULL);
    CHECK(strrchr("", 'a') == NULL);
    CHECK(strchr(text, 0x100) == text + 7); /* low byte 0: the terminator */

    harness_group("memchr and __memrchr");
    const char block[] = {'x', 0, 'y', 'x', (char)0xE9, 'x', 'q'};
    CHECK(memchr(block, 'x', 7) == block);
    CHECK(__memrchr(block, 'x', 7) == block + 5);
    CHECK(__memrchr(block, 'x', 5) == block + 3);
    CHECK(__memrchr(block, 'x', 1) == block);
    CHECK(memchr(block, 'y', 2) == NULL);
    CHECK(memchr(block, 'y', 3) == block + 2);
    CHECK(memchr(block, 0, 7) == block + 1); /* NUL does not end the block */
    CHECK(__memrchr(block, 0, 7) == block + 1);
    CHECK(memchr(block, 0x1E9, 7) == block + 4);
    CHECK(__memrchr(block, -23, 7) == block + 4);
    CHECK(memchr(block, 'x', 0) == NULL);
    CHECK(__memrchr(block, 'x', 0) == NULL);
    CHECK(memchr(block, 'z', 7) == NULL);
    CHECK(__memrchr(block, 'z', 7) == NULL);
    CHECK(__memrchr(block + 1, 'x', 2) == NULL); /* never looks below the block */

    harness_group("strstr");
    static const struct {
        const char *text, *pattern;
        int at; /* -1: not found */
    } cases[] = {
        {"abc", "", 0}, {"", "", 0},        {"", "a", -1},       {"aaab", "aab", 1},   {"abcabd", "abd", 3},
        {"ab", "abc", -1}, {"hello", "lo", 3}, {"hello", "hello", 0}, {"hello", "ol", -1}, {"a\xE9z", "\xE9z", 1},
        {"abababc", "ababc", 2},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        const char *found = strstr(cases[i].text, cases[i].pattern);
        if (cases[i].at < 0)
            CHECK(found == NULL);
        else
            CHECK(found == cases[i].text + cases[i].at);
    }

    harness_group("strpbrk, strspn, strcspn");
    static const struct {
        const char *text, *set;
        size_t span, complement;
        int first; /* strpbrk: index of the first member, -1 for null */
    } sets[] = {
        {"hello world", "lo", 0, 2, 2},
        {"hello world", "ehl", 4, 0, 0},
        {"hello world", " ", 0, 5, 5},
        {"hello world", "", 0, 11, -1},
        {"", "abc", 0, 0, -1},
        {"aaaa", "a", 4, 0, 0},
        {"abc", "xyz", 0, 3, -1},
        {"\xE9\xE9x", "\xE9", 2, 0, 0}, /* bytes above 7F are members like any other */
        {"x\xFF", "\xFF\x80", 0, 1, 1},
        {"\x01\x02\x03z", "\x03\x02\x01", 3, 0, 0},
    };
    for (size_t i = 0; i < COUNT_OF(sets); i++) {
        CHECK_EQ(strspn(sets[i].text, sets[i].set), sets[i].span);
        CHECK_EQ(strcspn(sets[i].text, sets[i].set), sets[i].complement);
        const char *found = strpbrk(sets[i].text, sets[i].set);
        if (sets[i].first < 0)
            CHECK(found == NULL);
        else
            CHECK(found == sets[i].text + sets[i].first);
    }
    /* Every byte value 1-255 as a member of a set, alone. */
    int errors = 0;
    for (int c = 1; c < 256; c++) {
        char member[2] = {(char)c, 0};
        char subject[4] = {(char)(c == 1 ? 2 : 1), (char)c, 'q', 0};
        errors += strcspn(subject, member) != 1 || strpbrk(subject, member) != subject + 1;
        errors += strspn(subject + 1, member) != (c == 'q' ? 2u : 1u);
    }
    CHECK_EQ(errors, 0);
}

/* Continues the tokenising begun by the caller: the position is one
 * pointer for the whole team, not a property of the calling function. */
static char *next_token(const char *delimiters)
{
    return strtok(NULL, delimiters);
}

static void tokens(void)
{
    harness_group("strtok");
    /* Called first with a null string: nothing to continue. */
    CHECK(strtok(NULL, " ") == NULL);

    char text[] = "  a,b,,c ";
    char *token = strtok(text, " ,");
    CHECK(token == text + 2);
    CHECK_TEXT(token, "a");
    token = next_token(" ,");
    CHECK(token == text + 4);
    CHECK_TEXT(token, "b");
    token = next_token(" ,");
    CHECK(token == text + 7);
    CHECK_TEXT(token, "c");
    CHECK(next_token(" ,") == NULL);
    CHECK(next_token(" ,") == NULL); /* and it stays null */
    CHECK(next_token("") == NULL);
    /* Delimiters were overwritten with NUL only where a token ended. */
    static const char after[] = {' ', ' ', 'a', 0, 'b', 0, ',', 'c', 0, 0};
    CHECK_EQ(memcmp(text, after, sizeof after), 0);

    /* A token that runs to the end: the next call returns null. */
    char last[] = "one two";
    CHECK_TEXT(strtok(last, " "), "one");
    CHECK_TEXT(strtok(NULL, " "), "two");
    CHECK(strtok(NULL, " ") == NULL);

    /* The delimiter set may change from call to call. */
    char mixed[] = "k=v;x=y";
    CHECK_TEXT(strtok(mixed, "="), "k");
    CHECK_TEXT(strtok(NULL, ";"), "v");
    CHECK_TEXT(strtok(NULL, "="), "x");
    CHECK_TEXT(strtok(NULL, ""), "y"); /* no delimiters: the rest of the string */
    CHECK(strtok(NULL, "=") == NULL);

    /* Only delimiters, or an empty string. */
    char only[] = ",,,";
    CHECK(strtok(only, ",") == NULL);
    CHECK_EQ(memcmp(only, ",,,", 4), 0);
    char empty[] = "";
    CHECK(strtok(empty, ",") == NULL);
    /* A new string replaces an unfinished one. */
    char first[] = "p q r", second[] = "s t";
    CHECK_TEXT(strtok(first, " "), "p");
    CHECK_TEXT(strtok(second, " "), "s");
    CHECK_TEXT(strtok(NULL, " "), "t");
    CHECK(strtok(NULL, " ") == NULL);
    /* A delimiter above 7F. */
    char high[] = "a\xE9" "b";
    CHECK_TEXT(strtok(high, "\xE9"), "a");
    CHECK_TEXT(strtok(NULL, "\xE9"), "b");
}

static void copies(void)
{
    harness_group("strcpy and stpcpy");
    static const char *sources[] = {"", "a", "abc", "hello, world", "\xE9\xFF"};
    for (size_t i = 0; i < COUNT_OF(sources); i++) {
        size_t length = strlen(sources[i]);
        char *destination = fresh_output(NULL);
        CHECK(strcpy(destination, sources[i]) == destination);
        CHECK(output_is(sources[i], length + 1));
        destination = fresh_output(NULL);
        CHECK(stpcpy(destination, sources[i]) == destination + length);
        CHECK(output_is(sources[i], length + 1));
    }

    harness_group("strncpy and strxfrm");
    static const struct {
        const char *source;
        size_t limit;
        const char *written; /* exactly `limit` bytes */
    } bounded[] = {
        {"ab", 5, "ab\0\0\0"},
        {"abcdef", 3, "abc"},
        {"abc", 3, "abc"},
        {"abc", 4, "abc\0"},
        {"abc", 0, ""},
        {"", 2, "\0\0"},
        {"\xE9x", 4, "\xE9x\0\0"},
    };
    for (size_t i = 0; i < COUNT_OF(bounded); i++) {
        char *destination = fresh_output(NULL);
        CHECK(strncpy(destination, bounded[i].source, bounded[i].limit) == destination);
        CHECK(output_is(bounded[i].written, bounded[i].limit));
        destination = fresh_output(NULL);
        CHECK_EQ(strxfrm(destination, bounded[i].source, bounded[i].limit), strlen(bounded[i].source));
        CHECK(output_is(bounded[i].written, bounded[i].limit));
    }
    CHECK_EQ(strxfrm(NULL, "abc", 0), 3); /* sizing only */

    harness_group("strcat and strncat");
    static const struct {
        const char *start, *source;
        size_t limit;
        const char *result; /* with its NUL */
    } appends[] = {
        {"ab", "xyz", 2, "abxy"},
        {"ab", "xyz", 3, "abxyz"},
        {"ab", "xyz", 10, "abxyz"},
        {"ab", "xyz", 0, "ab"},
        {"", "xyz", 1, "x"},
        {"ab", "", 5, "ab"},
        {"", "", 0, ""},
    };
    for (size_t i = 0; i < COUNT_OF(appends); i++) {
        size_t length = strlen(appends[i].result);
        char *destination = fresh_output(appends[i].start);
        CHECK(strncat(destination, appends[i].source, appends[i].limit) == destination);
        CHECK(output_is(appends[i].result, length + 1));
        /* strcat appends all of the source. */
        char whole[ARENA];
        size_t full = 0;
        for (const char *part = appends[i].start; *part; part++)
            whole[full++] = *part;
        for (const char *part = appends[i].source; *part; part++)
            whole[full++] = *part;
        whole[full] = 0;
        destination = fresh_output(appends[i].start);
        CHECK(strcat(destination, appends[i].source) == destination);
        CHECK(output_is(whole, full + 1));
    }
    /* strncat terminates even when the limit stops it: limit + 1 bytes. */
    char *destination = fresh_output("");
    char unterminated[4] = {'w', 'x', 'y', 'z'};
    strncat(destination, unterminated, 4);
    CHECK(output_is("wxyz", 5));
}

static void duplicates(void)
{
    harness_group("strdup");
    CHECK(strdup(NULL) == NULL);
    static const char *texts[] = {"", "a", "hello, world", "\xE9\xFF tail"};
    for (size_t i = 0; i < COUNT_OF(texts); i++) {
        char *copy = strdup(texts[i]);
        CHECK(copy != NULL && copy != texts[i]);
        if (!copy)
            continue;
        CHECK_EQ(strcmp(copy, texts[i]), 0);
        /* A block of its own: writing the copy leaves the original alone. */
        copy[0] = 'X';
        CHECK(texts[i][0] != 'X');
        free(copy);
    }
    /* A long string crosses the heap's small-block sizes. */
    static char long_text[5000];
    for (size_t i = 0; i < sizeof long_text - 1; i++)
        long_text[i] = (char)('a' + i % 26);
    char *copy = strdup(long_text);
    CHECK(copy != NULL && strcmp(copy, long_text) == 0);
    free(copy);
}

int main(void)
{
    comparisons();
    searches();
    tokens();
    copies();
    duplicates();
    return harness_finish();
}
