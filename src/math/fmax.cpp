// fmax: b when a < b or when the two are unordered, else a. So a NaN in
// either place gives the second argument, and equal arguments the first.
#include <math.h>

extern "C" double fmax(double a, double b) {
    if (a < b || __builtin_isunordered(a, b)) return b;
    return a;
}
