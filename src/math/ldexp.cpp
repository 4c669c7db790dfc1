// ldexp: scalbn, with a range error in errno when a finite, non-zero x
// scales to zero or to an infinity. The only math export that writes errno.
#include "support/posix_edge.h"
#include <errno.h>
#include <math.h>

extern "C" double ldexp(double x, int exponent) {
    if (!finite(x) || x == 0.0) return x;
    double result = scalbn(x, exponent);
    if (!finite(result) || result == 0.0) posix_edge::store_code(ERANGE);
    return result;
}
