/* Character classes: the exported tables byte for byte, every predicate and
 * both case conversions (functions and header forms) for all 256 values and
 * EOF, and the reduction of arguments outside 0-255 to their low byte. */
#include "harness.h"
#include <ctype.h>

#define EOF (-1)

/* The class byte of each character, written from the ranges of the C
 * locale rather than copied from the library's table. */
static unsigned expected_class(int c)
{
    /* Each class byte is a set of bits, as the predicate masks below use them: 0x01 control, 0x02
       the control characters 0x09 to 0x0D that are also space, 0x04 the space character, 0x08
       punctuation, 0x10 digit, 0x20 hex digit, 0x40 lower case, 0x80 upper case; 'A' (0x41) is
       thus 0x80 | 0x20 = 0xA0. */
    static const struct {
        int first, last;
        unsigned classes;
    } ranges[] = {
        {0x00, 0x08, 0x01}, {0x09, 0x0D, 0x02}, {0x0E, 0x1F, 0x01}, {0x20, 0x20, 0x04},
        {0x21, 0x2F, 0x08}, {0x30, 0x39, 0x30}, {0x3A, 0x40, 0x08}, {0x41, 0x46, 0xA0},
        {0x47, 0x5A, 0x80}, {0x5B, 0x60, 0x08}, {0x61, 0x66, 0x60}, {0x67, 0x7A, 0x40},
        {0x7B, 0x7E, 0x08}, {0x7F, 0x7F, 0x01},
    };
    /* The ranges are disjoint and together cover 0x00 to 0x7F, so the first match is the only one
       and every value past 0x7F falls through. */
    for (size_t i = 0; i < COUNT_OF(ranges); i++)
        if (c >= ranges[i].first && c <= ranges[i].last)
            return ranges[i].classes;
    return 0; /* 80-FF */
}

static void tables_are_the_c_locale(void)
{
    harness_group("exported tables");
    int class_errors = 0, lower_errors = 0, upper_errors = 0;
    for (int c = 0; c < 256; c++) {
        /* Every mismatch is counted, and each one is printed with both bytes so that a wrong bit
           can be seen. */
        if (__ctype_map[c] != expected_class(c)) {
            class_errors++;
            harness_print("    __ctype_map[0x%x] = 0x%x, expected 0x%x\n", c, __ctype_map[c], expected_class(c));
        }
        /* The expected case maps move only the 26 ASCII letters, by 32; every other byte, the high
           half included, maps to itself. */
        int lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
        int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
        lower_errors += __lower_map[c] != lower;
        upper_errors += __upper_map[c] != upper;
    }
    CHECK_EQ(class_errors, 0);
    CHECK_EQ(lower_errors, 0);
    CHECK_EQ(upper_errors, 0);
    /* The tables are constant data of 256 bytes each. */
    CHECK_EQ(sizeof(__ctype_map), 256);
    CHECK_EQ(sizeof(__lower_map), 256);
}

/* Each predicate three ways: the exported function, the header form, and
 * the class expected from the character ranges. */
typedef int (*Predicate)(int);

/* The header forms may be macros, so each is wrapped in a function to fit a Predicate pointer next
   to the exported function of the same name. */
static int macro_isalnum(int c) { return isalnum(c); }
static int macro_isalpha(int c) { return isalpha(c); }
static int macro_iscntrl(int c) { return iscntrl(c); }
static int macro_isdigit(int c) { return isdigit(c); }
static int macro_isgraph(int c) { return isgraph(c); }
static int macro_islower(int c) { return islower(c); }
static int macro_isprint(int c) { return isprint(c); }
static int macro_ispunct(int c) { return ispunct(c); }
static int macro_isspace(int c) { return isspace(c); }
static int macro_isupper(int c) { return isupper(c); }
static int macro_isxdigit(int c) { return isxdigit(c); }

/* Membership written out by characters, independent of the class bits. */
static int is_digit_character(int c) { return c >= '0' && c <= '9'; }
static int is_lower_character(int c) { return c >= 'a' && c <= 'z'; }
static int is_upper_character(int c) { return c >= 'A' && c <= 'Z'; }
static int is_letter_character(int c) { return is_lower_character(c) || is_upper_character(c); }
static int is_alnum_character(int c) { return is_letter_character(c) || is_digit_character(c); }
static int is_control_character(int c) { return c < 0x20 || c == 0x7F; }
static int is_graph_character(int c) { return c > 0x20 && c < 0x7F; }
static int is_print_character(int c) { return is_graph_character(c) || c == ' '; }
static int is_punct_character(int c) { return is_graph_character(c) && !is_alnum_character(c); }
static int is_space_character(int c) { return (c >= 0x09 && c <= 0x0D) || c == ' '; }
static int is_hex_character(int c)
{
    return is_digit_character(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static void predicates_for_every_value(void)
{
    static const struct {
        const char *name;
        /* The mask is the union of class bits a predicate tests; isalnum's 0xD0 is upper 0x80,
           lower 0x40 and digit 0x10. */
        Predicate function, inline_form, reference;
        unsigned mask;
    } predicates[] = {
        {"isalnum", isalnum, macro_isalnum, is_alnum_character, 0xD0},
        {"isalpha", isalpha, macro_isalpha, is_letter_character, 0xC0},
        {"iscntrl", iscntrl, macro_iscntrl, is_control_character, 0x03},
        {"isdigit", isdigit, macro_isdigit, is_digit_character, 0x10},
        {"isgraph", isgraph, macro_isgraph, is_graph_character, 0xD8},
        {"islower", islower, macro_islower, is_lower_character, 0x40},
        {"isprint", isprint, macro_isprint, is_print_character, 0xDC},
        {"ispunct", ispunct, macro_ispunct, is_punct_character, 0x08},
        {"isspace", isspace, macro_isspace, is_space_character, 0x06},
        {"isupper", isupper, macro_isupper, is_upper_character, 0x80},
        {"isxdigit", isxdigit, macro_isxdigit, is_hex_character, 0x20},
    };
    harness_group("predicates over every byte and EOF");
    for (size_t p = 0; p < COUNT_OF(predicates); p++) {
        int errors = 0;
        /* -1 is EOF; 256..511 and -256..-2 reduce to their low byte. */
        for (int c = -256; c < 512; c++) {
            /* The low byte stands for the argument: -2 becomes 0xFE and 0x141 becomes 0x41. EOF
               becomes 0xFF, whose class is 0, so every predicate is expected to give 0 for it. */
            int low = c & 0xFF;
            int expected = (int)(expected_class(low) & predicates[p].mask);
            int by_function = predicates[p].function(c);
            int by_header = predicates[p].inline_form(c);
            int belongs = predicates[p].reference(low);
            /* Both forms must return exactly the masked class bits, not just any nonzero value,
               while the character reference is compared only as true or false. */
            if (by_function != expected || by_header != expected || (expected != 0) != belongs) {
                /* All mismatches are counted but only the first four are printed, to keep the
                   output short. */
                if (errors++ < 4)
                    harness_print("    %s(%d): function %d, header %d, expected %d, member %d\n",
                                  predicates[p].name, c, by_function, by_header, expected, belongs);
            }
        }
        /* The checks that follow are reported under the predicate's own name. */
        harness_group(predicates[p].name);
        CHECK_EQ(errors, 0);
        CHECK_EQ(predicates[p].function(EOF), 0);
        CHECK_EQ(predicates[p].inline_form(EOF), 0);
    }

    harness_group("predicate values");
    /* 0x10 is the digit bit, 0x30 & 0x10 for '7'. The parenthesised calls below skip any macro and
       reach the exported functions. */
    CHECK_EQ(isdigit('7'), 0x10); /* the class bit, not 1 */
    CHECK_EQ((isdigit)('7'), 0x10);
    CHECK_EQ((isxdigit)('F'), 0x20);
    CHECK_EQ((isxdigit)('f'), 0x20);
    CHECK_EQ((isxdigit)('G'), 0);
    CHECK_EQ((isalpha)('a'), 0x40);
    CHECK_EQ((isalnum)('Q'), 0x80);
    CHECK_EQ((iscntrl)(0x7F), 0x01);
    /* A newline has class 0x02 only; iscntrl's mask 0x03 keeps that bit, so the result is 0x02
       rather than 0x01. */
    CHECK_EQ((iscntrl)('\n'), 0x02);
    CHECK_EQ((isspace)(' '), 0x04);
    CHECK_EQ((isspace)('\t'), 0x02);
    CHECK_EQ((isspace)(0), 0);
    /* 0x85 and 0xA0 lie above 0x7F, where every class is 0. */
    CHECK_EQ((isspace)(0x85), 0);
    CHECK_EQ((isspace)(0xA0), 0);
    CHECK_EQ((isprint)(' '), 0x04);
    CHECK_EQ((isgraph)(' '), 0);
    /* 0x141 & 0xFF is 0x41, whose class 0xA0 keeps the upper case bit 0x80. */
    CHECK_EQ((isupper)(0x141), 0x80); /* 'A' after reduction */
    /* A signed char above 0x7F used as an index by the header forms. */
    char high = (char)0xC9;
    /* With a signed char, 0xC9 is passed as -55; its low byte 0xC9 has class 0, so both header
       forms must give 0. */
    CHECK_EQ(isalpha(high), 0);
    CHECK_EQ(isprint(high), 0);
}

static int macro_tolower(int c) { return tolower(c); }
static int macro_toupper(int c) { return toupper(c); }

static void case_conversion(void)
{
    static const struct {
        const char *name;
        Predicate function, inline_form;
        int first, last, shift;
    } conversions[] = {
        {"tolower", tolower, macro_tolower, 'A', 'Z', 32},
        {"toupper", toupper, macro_toupper, 'a', 'z', -32},
    };
    for (size_t k = 0; k < COUNT_OF(conversions); k++) {
        harness_group(conversions[k].name);
        int errors = 0;
        for (int c = -256; c < 512; c++) {
            int low = c & 0xFF;
            /* EOF alone keeps its value; any other argument is reduced first, so tolower(0x141)
               expects 0x61 and tolower(-2) expects 0xFE. */
            int expected = c == -1 ? -1 : low >= conversions[k].first && low <= conversions[k].last
                                                 ? low + conversions[k].shift
                                                 : low;
            int by_function = conversions[k].function(c);
            int by_header = conversions[k].inline_form(c);
            /* Each conversion is held to the same value from the exported function and from the
               header form. */
            if (by_function != expected || by_header != expected) {
                if (errors++ < 4)
                    harness_print("    %s(%d): function %d, header %d, expected %d\n", conversions[k].name, c,
                                  by_function, by_header, expected);
            }
        }
        CHECK_EQ(errors, 0);
    }

    harness_group("case conversion values");
    CHECK_EQ((toupper)('a'), 'A');
    CHECK_EQ((toupper)('{'), '{');
    CHECK_EQ((toupper)(EOF), EOF);
    CHECK_EQ((tolower)(EOF), EOF);
    CHECK_EQ(tolower(EOF), EOF);
    CHECK_EQ((tolower)(0xC9), 0xC9);
    CHECK_EQ((tolower)(0x141), 0x61);
    CHECK_EQ((tolower)(-2), 0xFE); /* not EOF: reduced to its low byte */
    CHECK_EQ((toupper)('@'), '@');
    CHECK_EQ((tolower)('['), '[');
    /* The header forms evaluate their argument once. */
    const char *text = "Ab";
    /* The two increments leave text on its terminator only if each header form read its argument
       once, which the final check confirms. */
    int first = toupper(*text++);
    int second = tolower(*text++);
    CHECK_EQ(first, 'A');
    CHECK_EQ(second, 'b');
    CHECK(*text == 0);
}

/* Each group is independent, and harness_finish gives the exit status from all the checks. */
int main(void)
{
    tables_are_the_c_locale();
    predicates_for_every_value();
    case_conversion();
    return harness_finish();
}
