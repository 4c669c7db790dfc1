/* Wide characters of the C locale: the restartable conversions agree with
 * mbtowc and wctomb (bytes 80-FF widen to FF80-FFFF and back), the wide
 * classes and case agree with the byte tables for 0-FF and are empty beyond,
 * and wctype/iswctype name the same classes as the predicates. */
#include "harness.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

/* Every byte goes through both the restartable and the plain conversions with one shared state,
   which must still read as initial at the end. */
static void restartable_conversions(void)
{
    harness_group("mbrtowc and mbrlen against mbtowc");
    /* A zeroed mbstate_t is the initial conversion state, and mbsinit must report it before any
       call uses it. */
    mbstate_t state = {0};
    CHECK(mbsinit(&state));
    /* A null state pointer also counts as initial. */
    CHECK(mbsinit(NULL));
    for (int byte = 0; byte < 256; byte++) {
        char text[1] = {(char)byte};
        /* Different starting values, so a call that never stores its result cannot pass the
           equality check below. */
        wchar_t restartable = 0xA5A5, plain = 0x5A5A;
        int plain_count = mbtowc(&plain, text, 1);
        CHECK_EQ(mbrtowc(&restartable, text, 1, &state), (size_t)plain_count);
        CHECK_EQ(restartable, plain);
        CHECK_EQ(mbrlen(text, 4, &state), (size_t)plain_count);
        CHECK_EQ(btowc(byte), (wint_t)plain);
        /* btowc then wctob must give the byte back, so bytes 80-FF return unchanged from
           FF80-FFFF. */
        CHECK_EQ(wctob(btowc(byte)), byte);
    }
    wchar_t wide = 0xA5A5;
    /* A length of 0 reads nothing: (size_t)-2 means incomplete, and the output is left alone. */
    CHECK_EQ(mbrtowc(&wide, "a", 0, &state), (size_t)-2); /* nothing to read */
    CHECK_EQ(wide, 0xA5A5);
    CHECK_EQ(mbrtowc(&wide, NULL, 0, &state), 0);          /* same as the empty text */
    /* With both the output and the state null, the byte is still counted. */
    CHECK_EQ(mbrtowc(NULL, "b", 1, NULL), 1);
    CHECK(mbsinit(&state));

    harness_group("btowc, wctob and wcrtomb at the edges");
    CHECK_EQ(btowc(EOF), WEOF);
    CHECK_EQ(wctob(WEOF), EOF);
    /* Byte E9 widens to FFE9, not 00E9, so no byte maps to 00E9. */
    CHECK_EQ(wctob(0x00E9), EOF); /* no byte widens to it */
    CHECK_EQ(wctob(0x0100), EOF);
    CHECK_EQ(wctob(0xFFE9), 0xE9);
    unsigned char bytes[3];
    /* Canaries on both sides of the middle byte show that wcrtomb writes exactly the one byte it
       counts. */
    harness_fill(bytes, HARNESS_CANARY, sizeof bytes);
    CHECK_EQ(wcrtomb((char *)bytes + 1, (wchar_t)0xFFE9, &state), 1);
    CHECK_EQ(bytes[1], 0xE9);
    CHECK(harness_untouched(bytes, 1) && harness_untouched(bytes + 2, 1));
    CHECK_EQ(wcrtomb(NULL, L'x', NULL), 1);

    harness_group("wcslen");
    /* The 0 at index 3 ends the string; the 'd' after it is reached only through text + 4. */
    const wchar_t text[] = {'a', 0xFFE9, 'c', 0, 'd', 0};
    CHECK_EQ(wcslen(text), 3);
    CHECK_EQ(wcslen(text + 3), 0);

    harness_group("wcscmp and wcscoll");
    const wchar_t abc[] = {'a', 'b', 'c', 0}, ab[] = {'a', 'b', 0}, high[] = {'a', 0xFFE9, 0};
    CHECK_EQ(wcscmp(abc, abc), 0);
    CHECK(wcscmp(ab, abc) < 0 && wcscmp(abc, ab) > 0);
    CHECK(wcscmp(high, abc) > 0); /* wide characters compare unsigned */
    CHECK_EQ(wcscmp(text + 4, text + 4), 0);
    CHECK(wcscoll(ab, abc) < 0 && wcscoll(high, ab) > 0 && wcscoll(ab, ab) == 0);
}

/* Pairs a wctype name with its wide predicate and with the byte predicate it must match for 0-FF. */
typedef struct {
    const char *name;
    int (*wide)(wint_t);
    int (*narrow)(int);
} ClassCase;

static int blank_of_byte(int byte) { return byte == ' ' || byte == '\t'; }

static const ClassCase classes[] = {
    {"alnum", iswalnum, isalnum}, {"alpha", iswalpha, isalpha}, {"blank", iswblank, blank_of_byte},
    {"cntrl", iswcntrl, iscntrl}, {"digit", iswdigit, isdigit}, {"graph", iswgraph, isgraph},
    {"lower", iswlower, islower}, {"print", iswprint, isprint}, {"punct", iswpunct, ispunct},
    {"space", iswspace, isspace}, {"upper", iswupper, isupper}, {"xdigit", iswxdigit, isxdigit},
};

static void classes_and_case(void)
{
    harness_group("wide classes against the byte classes");
    /* Values past the byte range. 0x141 and 0xFF41 share a low byte with an ASCII letter, so a
       lookup by low byte alone would classify them. */
    const wint_t beyond[] = {0x100, 0x141, 0xFF41, 0xFFE9, 0xFFFF, WEOF};
    for (size_t c = 0; c < sizeof classes / sizeof classes[0]; c++) {
        const ClassCase *kind = &classes[c];
        wctype_t named = wctype(kind->name);
        CHECK(named != 0);
        /* Mismatches fold into one flag per class, so a failing class prints its name once instead
           of failing 256 checks. */
        int agree = 1;
        for (int byte = 0; byte < 256; byte++) {
            int expected = (kind->narrow)(byte) != 0;
            agree &= (kind->wide(byte) != 0) == expected;
            agree &= (iswctype(byte, named) != 0) == expected;
        }
        if (!agree) printf("class %s disagrees with its byte class\n", kind->name);
        CHECK(agree);
        for (size_t i = 0; i < sizeof beyond / sizeof beyond[0]; i++) {
            CHECK_EQ(kind->wide(beyond[i]), 0);
            CHECK_EQ(iswctype(beyond[i], named), 0);
        }
    }
    CHECK(iswblank('\t') && iswblank(' ') && !iswblank('\n'));

    harness_group("wctype names");
    CHECK_EQ(wctype("Alpha"), 0);
    CHECK_EQ(wctype(""), 0);
    CHECK_EQ(wctype("alphanum"), 0);
    /* 0 is what wctype returns for an unknown name, and 1000 is out of range; neither descriptor
       classifies anything. */
    CHECK_EQ(iswctype('a', 0), 0);
    CHECK_EQ(iswctype('a', 1000), 0);

    harness_group("towlower and towupper");
    CHECK_EQ(towupper('a'), 'A');
    CHECK_EQ(towlower('Z'), 'z');
    CHECK_EQ(towupper('{'), '{');
    /* In the C locale the byte tables leave E9 as it is, and the wide case mapping follows them. */
    CHECK_EQ(towupper(0xE9), 0xE9);
    CHECK_EQ(towupper(0x161), 0x161); /* the low byte is not the character */
    CHECK_EQ(towlower(0xFF41), 0xFF41);
    CHECK_EQ(towlower(WEOF), WEOF);
}

int main(void)
{
    restartable_conversions();
    classes_and_case();
    return harness_finish();
}
