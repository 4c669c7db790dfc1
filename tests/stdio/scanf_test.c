/* Formatted input: sscanf over texts and fscanf over a file stream. Results
 * and end-of-input (-1), literals and white space, each conversion and its
 * sizes, widths, scansets, %n, invalid directives, where the input is left
 * for the next read, input that ends inside a field, and a seeded random run
 * of formats and texts with canaries around every target. */
#include "harness.h"
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* Each case below starts a and b at -7, so a target the conversion never assigned still reads -7;
   a case passes only if the result and both values match its row. */
static void test_results_and_literals(void)
{
    harness_group("results: assignments, -1 at end of input, literals");
    int a = -7, b = -7;
    static const struct {
        const char *text, *format;
        int result, a, b;
    } cases[] = {
        {"", "%d", -1, -7, -7},
        {"   ", "%d", -1, -7, -7},
        {"abc", "%d", 0, -7, -7},
        {"12 34", "%d%d", 2, 12, 34},
        {"12 34", "%d,%d", 1, 12, -7},
        {"12,34", "%d,%d", 2, 12, 34},
        {"12345", "%3d%d", 2, 123, 45},
        {"1 2", "%*d%d", 1, 2, -7},
        {"5", "%d%d", 1, 5, -7},
        {"x=5", "x=%d", 1, 5, -7},
        {"y=5", "x=%d", 0, -7, -7},
        {"", "x", -1, -7, -7},
        {"  50 %", "%d %%", 1, 50, -7},
        {"50%", "%d%%%d", 1, 50, -7},
        {"50  %7", "%d%%%d", 2, 50, 7},     /* %% skips white space first */
        {"7", "%0d", 0, -7, -7},
        {"7", "%hc", 0, -7, -7},
        {"7", "%hf", 0, -7, -7},
        {"7", "%q", 0, -7, -7},
        {"-17", "%o", 1, -15, -7},
        {"0x1f 017", "%i %i", 2, 31, 15},
        {"ff", "%x", 1, 255, -7},
        {"0xg", "%x", 0, -7, -7},
        {"- 1", "%d", 0, -7, -7},
        {"4294967297", "%d", 1, 1, -7},   /* overflow wraps, no clamping */
        {"123456", "%4294967298d", 1, 123456, -7}, /* a width past int means no limit */
    };
    /* Worked row: "12345" with "%3d%d" gives "123" to the width-3 field and "45" to the next,
       result 2; "-17" with "%o" is -(1*8+7) = -15; "4294967297" is 2^32+1 and wraps to 1. */
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        a = -7, b = -7;
        /* Both pointers are always passed; formats with one conversion just leave b alone. */
        int result = sscanf(cases[i].text, cases[i].format, &a, &b);
        int ok = result == cases[i].result && a == cases[i].a && b == cases[i].b;
        if (!ok)
            harness_print("  '%s' with '%s': %d, %d, %d\n", cases[i].text, cases[i].format, result, a, b);
        harness_check(ok, cases[i].format, __FILE__, __LINE__);
    }
}

static void test_sizes(void)
{
    harness_group("sizes: 16, 32 and 64 bits; float and double");
    struct {
        uint16_t halves[2];
        uint32_t word;
        uint64_t wide;
        uint32_t after;
    } targets;
    /* The 0xEE fill shows any store wider than its size: a 16-bit store that wrote 32 bits would
       clobber halves[1], and a 64-bit store past wide would reach after. */
    memset(&targets, 0xEE, sizeof targets);
    /* "%hd" keeps 16 bits (-2 becomes 0xFFFE, 70000 becomes 70000 mod 65536), "%ld" fills the
       32-bit word and "%Lx" the 64-bit one. */
    CHECK_EQ(sscanf("-2 70000 -5 0x123456789", "%hd %hd %ld %Lx", &targets.halves[0], &targets.halves[1],
                    &targets.word, &targets.wide),
             4);
    CHECK_EQ(targets.halves[0], 0xFFFE);
    CHECK_EQ(targets.halves[1], (uint16_t)70000);
    CHECK_EQ(targets.word, (uint32_t)-5);
    CHECK(targets.wide == 0x123456789ull);
    CHECK_EQ(targets.after, 0xEEEEEEEE);

    long long big = 0;
    CHECK_EQ(sscanf("-9223372036854775807", "%Ld", &big), 1);
    CHECK(big == -9223372036854775807ll);

    float f = 0;
    double d = 0;
    double ld = 0;
    CHECK_EQ(sscanf("1.5 2.25e2 -3e-1", "%f %lf %Lg", &f, &d, &ld), 3);
    CHECK(f == 1.5f && d == 225.0 && ld == -0.3);
    struct {
        float value;
        uint32_t after;
    } narrow = {0, 0xEEEEEEEE};
    CHECK_EQ(sscanf("0.1", "%e", &narrow.value), 1);
    CHECK(narrow.value == 0.1f && narrow.after == 0xEEEEEEEE);
    /* A matching failure inside the field gives 0, while running out of text inside it gives -1
       below. */
    CHECK_EQ(sscanf("1ex", "%lf", &d), 0);    /* an exponent mark with no exponent */
    CHECK_EQ(sscanf(".x", "%lf", &d), 0);
    CHECK_EQ(sscanf("1e", "%lf", &d), -1);    /* ... and the end came first */

    void *pointer = 0;
    /* "%p" takes the 0x prefix and a hexadecimal value. */
    CHECK_EQ(sscanf("0x8000abcd", "%p", &pointer), 1);
    CHECK(pointer == (void *)0x8000abcd);
}

static void test_characters_and_sets(void)
{
    harness_group("%c, %s and scansets: widths, terminators, what is left");
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    /* "%c" does not skip white space; only the blank in the next format makes it take 'x'. */
    CHECK_EQ(sscanf(" x", "%c", buffer), 1);
    CHECK_EQ(buffer[0], ' ');
    CHECK_EQ(sscanf(" x", " %c", buffer), 1);
    CHECK_EQ(buffer[0], 'x');
    memset(buffer, '#', sizeof buffer);
    /* "%5c" on three characters stores three and adds no terminator, so the two '#' after them
       remain. */
    CHECK_EQ(sscanf("abc", "%5c", buffer), 1);
    CHECK(memcmp(buffer, "abc##", 5) == 0);   /* no terminator */
    CHECK_EQ(sscanf("", "%c", buffer), -1);

    char word[16], rest[16];
    memset(word, '#', sizeof word);
    CHECK_EQ(sscanf("  hello world", "%s%c", word, rest), 2);
    CHECK_TEXT(word, "hello");
    CHECK_EQ(rest[0], ' ');
    memset(word, '#', sizeof word);
    /* The width stops "%s" at three characters and writes the NUL at word[3]; word[4] keeps its
       '#'. */
    CHECK_EQ(sscanf("abcdef", "%3s%s", word, rest), 2);
    CHECK_TEXT(word, "abc");
    CHECK_TEXT(rest, "def");
    CHECK_EQ(word[4], '#');

    /* A ']' first in the set, or after '^', is a member; a '-' first or last is literal; "%[^]"
       therefore never closes and the directive fails. */
    static const struct {
        const char *text, *format, *stored;
        int result;
    } sets[] = {
        {"abcd", "%[a-c]", "abc", 1},
        {"x,y", "%[^,]", "x", 1},
        {"]a]b", "%[]a]", "]a]", 1},
        {"a-b", "%[a-]", "a-", 1},
        {"-a", "%[-a]", "-a", 1},
        {"ca", "%[c-a]", "", 0},          /* an empty range */
        {"\x81\xfe!", "%[\x80-\xff]", "\x81\xfe", 1},
        {"abc", "%[^]", "", 0},           /* unterminated: invalid */
        {"abc", "%[", "", 0},
        {"abc", "%2[abc]", "ab", 1},
        {",x", "%[^,]", "", 0},
    };
    for (size_t i = 0; i < COUNT_OF(sets); i++) {
        /* Zeroing first lets a row whose directive stored nothing compare as "". */
        memset(word, 0, sizeof word);
        int result = sscanf(sets[i].text, sets[i].format, word);
        int ok = result == sets[i].result && strcmp(word, sets[i].stored) == 0;
        if (!ok) harness_print("  '%s': %d '%s'\n", sets[i].format, result, word);
        harness_check(ok, sets[i].format, __FILE__, __LINE__);
    }
    /* What a set did not take is the next directive's. */
    CHECK_EQ(sscanf("x,y", "%[^,],%s", word, rest), 2);
    CHECK_TEXT(rest, "y");
}

static void test_counts(void)
{
    harness_group("%n: the characters consumed, not counted as a conversion");
    int value = 0, count = -1;
    short small = -1;
    long long wide = -1;
    /* %n counts the skipped blank too: one blank and three digits give 4. */
    CHECK_EQ(sscanf(" 123x", "%d%n", &value, &count), 1);
    CHECK_EQ(count, 4);
    char word[8];
    /* The blank directive consumes the space, so both %hn and %Ln store 3, into a short and a long
       long; the result counts only the %s. */
    CHECK_EQ(sscanf("ab cd", "%s %hn%Ln", word, &small, &wide), 1);
    CHECK_EQ(small, 3);
    CHECK(wide == 3);
    CHECK_EQ(sscanf("", "%n", &count), 0);   /* nothing was read */
    CHECK_EQ(count, 0);
    CHECK_EQ(sscanf("abc", "%*s%n", &count), 0);
    CHECK_EQ(count, 3);
}

static FILE *file_with(const char *name, const char *content)
{
    /* "w+" creates or truncates the file; rewind puts the stream back at 0 so the caller's reads
       start at the content. The caller closes the stream. */
    FILE *stream = fopen(name, "w+");
    fputs(content, stream);
    rewind(stream);
    return stream;
}

static void test_streams(void)
{
    harness_group("fscanf on a file: fields across reads, the rest left for getc, input ending in a field");
    char name[64];
    sprintf(name, "/tmp/tessera-scanf-%d", (int)getpid());
    FILE *stream = file_with(name, "  42 abc\n3.5e1x 0x");
    int value = 0;
    char word[8];
    double d = 0;
    CHECK_EQ(fscanf(stream, "%d %s", &value, word), 2);
    CHECK_EQ(value, 42);
    CHECK_TEXT(word, "abc");
    /* "3.5e1" is read as 35 and the conversion stops at 'x', which stays for getc. */
    CHECK_EQ(fscanf(stream, "%lf", &d), 1);
    CHECK(d == 35.0);
    CHECK_EQ(getc(stream), 'x');
    /* "0x" and then the end: the field is not a number. */
    CHECK_EQ(fscanf(stream, "%i", &value), -1);
    CHECK_EQ(fscanf(stream, "%d", &value), -1);
    fclose(stream);

    stream = file_with(name, "12 3");
    int a = 0, b = 0, c = -1;
    /* After "12" and "3" the input ends, so the third conversion sees end of input and c is left
       as -1. */
    CHECK_EQ(fscanf(stream, "%d %d %d", &a, &b, &c), 2);   /* ends inside the third */
    CHECK(a == 12 && b == 3 && c == -1);
    fclose(stream);

    stream = file_with(name, "ab");
    char letters[4] = "###";
    /* Only two bytes remain, so "%3c" stores "ab", returns 1 and leaves letters[2] as '#'. */
    CHECK_EQ(fscanf(stream, "%3c", letters), 1);           /* fewer at the end */
    CHECK(memcmp(letters, "ab#", 3) == 0);
    fclose(stream);

    stream = file_with(name, "1.5e+");
    CHECK_EQ(fscanf(stream, "%lf", &d), -1);               /* the exponent never came */
    fclose(stream);

    harness_group("scanf reads standard input");
    /* fclose writes the content out before freopen makes the file standard input. */
    fclose(file_with(name, "7 seven\n"));
    CHECK(freopen(name, "r", stdin) == stdin);
    CHECK_EQ(scanf("%d %7s", &value, word), 2);
    CHECK(value == 7 && strcmp(word, "seven") == 0);
    /* Only the newline is left, so scanf reports end of input. */
    CHECK_EQ(scanf("%d", &value), -1);
    remove(name);
}

/* A small generator of its own, so the run is the same everywhere. */
static uint32_t state = 1215;
static uint32_t next_random(void)
{
    /* Unsigned arithmetic wraps modulo 2^32; starting from the fixed seed 1215 the sequence is the
       same on every run. */
    state = state * 1103515245u + 12345u;
    /* The low bits of this kind of generator repeat with short periods, so they are dropped. */
    return state >> 8;
}

/* Ten target slots of 128 bytes each, with 32-byte guards on both sides of the whole area. */
#define SLOT_SIZE 128
#define SLOT_COUNT 10
#define GUARD 32

static void test_random_formats(void)
{
    harness_group("seeded random formats and texts: no crash, nothing written past a field");
    /* The alphabet repeats '%' so that directives are frequent. */
    static const char format_alphabet[] = "%%%%%*123456789hlL[]^-dioxXcsnpefg[]%% ,a-z";
    static const char text_alphabet[] = "0123456789 -+.eExabc,]-%\t";
    static unsigned char slots[GUARD + SLOT_COUNT * SLOT_SIZE + GUARD];
    char format[40], text[64];
    int bad = 0;
    for (int round = 0; round < 5000; round++) {
        /* At most 23 format characters, so format[40] always has room for the NUL. */
        int format_length = (int)(next_random() % 24), directives = 0;
        for (int i = 0; i < format_length; i++) {
            /* Subtracting 1 keeps the string's NUL out of the choices. */
            char c = format_alphabet[next_random() % (sizeof format_alphabet - 1)];
            /* At most one target per slot: a % that could take one counts. */
            if (c == '%' && ++directives > SLOT_COUNT / 2) c = ' ';
            format[i] = c;
        }
        format[format_length] = 0;
        /* At most 59 text characters; a field thus fills at most 60 bytes of a slot, which is why
           bytes 64 to 127 of each slot are checked below. */
        int text_length = (int)(next_random() % 60);
        for (int i = 0; i < text_length; i++) text[i] = text_alphabet[next_random() % (sizeof text_alphabet - 1)];
        text[text_length] = 0;

        /* The canary is written again each round so a stray write from an earlier round is not
           carried over. */
        harness_fill(slots, HARNESS_CANARY, sizeof slots);
        unsigned char *s = slots + GUARD;
        int result = sscanf(text, format, s, s + SLOT_SIZE, s + 2 * SLOT_SIZE, s + 3 * SLOT_SIZE,
                            s + 4 * SLOT_SIZE, s + 5 * SLOT_SIZE, s + 6 * SLOT_SIZE, s + 7 * SLOT_SIZE,
                            s + 8 * SLOT_SIZE, s + 9 * SLOT_SIZE);
        /* sscanf may only return -1 or a count from 0 to the ten targets passed. */
        if (result < -1 || result > SLOT_COUNT) bad++;
        /* A field holds at most the text and a NUL; beyond that every slot is
         * untouched, and so are the guards. */
        if (!harness_untouched(slots, GUARD) || !harness_untouched(s + SLOT_COUNT * SLOT_SIZE, GUARD)) bad++;
        for (int slot = 0; slot < SLOT_COUNT; slot++)
            if (!harness_untouched(s + slot * SLOT_SIZE + 64, SLOT_SIZE - 64)) bad++;
    }
    CHECK_EQ(bad, 0);
}

int main(void)
{
    /* Each group reports through the harness; harness_finish gives the exit status. */
    test_results_and_literals();
    test_sizes();
    test_characters_and_sets();
    test_counts();
    test_streams();
    test_random_formats();
    return harness_finish();
}
