/* abs, labs, div, ldiv: the edge cases of truncating division and of the
 * most negative value. */
#include "harness.h"
#include <limits.h>
#include <stdlib.h>

static void magnitudes(void)
{
    harness_group("abs and labs");
    static const struct {
        int value;
        int expected;
    } cases[] = {
        {0, 0}, {1, 1}, {-1, 1}, {INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        CHECK_EQ(abs(cases[i].value), cases[i].expected);
        /* The same table serves labs through widening; its INT_MIN row expects INT_MIN again,
           which can only hold where long is no wider than int. */
        CHECK_EQ(labs((long)cases[i].value), (long)cases[i].expected);
    }
}

static void quotients(void)
{
    harness_group("div and ldiv truncate towards zero");
    static const struct {
        /* Each row keeps numerator == quotient * denominator + remainder, with the quotient
           truncated towards zero, so the remainder takes the numerator's sign: INT_MIN / 3 gives
           -715827882 and -2, since 3 * -715827882 = -2147483646 and -2147483646 - 2 = -2147483648. */
        int numerator, denominator, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},
        {7, -2, -3, 1},
        {-7, 2, -3, -1},
        {-7, -2, 3, -1},
        {6, 3, 2, 0},
        {0, -5, 0, 0},
        {1, INT_MAX, 0, 1},
        {INT_MAX, -1, -INT_MAX, 0},
        {INT_MIN, 2, -1073741824, 0},
        {INT_MIN, 3, -715827882, -2},
        {INT_MIN, INT_MIN, 1, 0},
        {INT_MIN + 1, INT_MIN, 0, INT_MIN + 1},
        {INT_MIN, 1, INT_MIN, 0},
        /* The quotient that does not fit wraps; it must not trap. */
        {INT_MIN, -1, INT_MIN, 0},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        div_t result = div(cases[i].numerator, cases[i].denominator);
        /* ldiv gets the same int operands widened to long, so one table checks both functions. */
        ldiv_t wide = ldiv(cases[i].numerator, cases[i].denominator);
        /* A failing row prints its operands and both results together before the separate checks
           run. */
        if (result.quot != cases[i].quotient || result.rem != cases[i].remainder ||
            wide.quot != cases[i].quotient || wide.rem != cases[i].remainder)
            harness_print("  %d / %d: div %d rem %d, ldiv %d rem %d\n", cases[i].numerator,
                          cases[i].denominator, result.quot, result.rem, (int)wide.quot, (int)wide.rem);
        CHECK_EQ(result.quot, cases[i].quotient);
        CHECK_EQ(result.rem, cases[i].remainder);
        CHECK_EQ(wide.quot, cases[i].quotient);
        CHECK_EQ(wide.rem, cases[i].remainder);
    }
}

int main(void)
{
    magnitudes();
    quotients();
    return harness_finish();
}
