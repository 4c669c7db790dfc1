// sqrt: the processor's square root. IEEE square root is correctly rounded,
// so it gives fdlibm's result bit for bit (its bit-by-bit routine computes
// the same rounding, the default NaN for negative arguments included), at a
// small part of the cost.
#include <math.h>

extern "C" double sqrt(double x) {
    double root;
    __asm__("sqrtsd %1, %0" : "=x"(root) : "xm"(x));
    return root;
}
