#include <stdlib.h>

// Quotient truncated towards zero, remainder with the sign of the numerator.
// The one quotient that does not fit, LONG_MIN / -1, wraps to LONG_MIN with
// remainder 0 instead of trapping in the divide instruction. A zero
// denominator is the caller's mistake, as with the / operator.
extern "C" ldiv_t ldiv(long numerator, long denominator) {
    ldiv_t result;
    if (denominator == -1) {
        result.quot = (long)(0ul - (unsigned long)numerator);
        result.rem = 0;
        return result;
    }
    result.quot = numerator / denominator;
    result.rem = numerator - result.quot * denominator;
    return result;
}
