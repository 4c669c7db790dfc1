#include <stdlib.h>

// Quotient truncated towards zero, remainder with the sign of the numerator.
// The one quotient that does not fit, INT_MIN / -1, wraps to INT_MIN with
// remainder 0 instead of trapping in the divide instruction. A zero
// denominator is the caller's mistake, as with the / operator.
extern "C" div_t div(int numerator, int denominator) {
    div_t result;
    if (denominator == -1) {
        result.quot = (int)(0u - (unsigned int)numerator);
        result.rem = 0;
        return result;
    }
    result.quot = numerator / denominator;
    result.rem = numerator - result.quot * denominator;
    return result;
}
