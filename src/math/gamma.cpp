// The log-gamma family. gamma is the logarithm of the gamma function, like
// lgamma; the two without a sign pointer leave the sign of Γ(x) in one
// library-wide int that all threads share.
#include "math/fdlibm.h"
#include <math.h>

namespace {
int gamma_sign;
}

extern "C" {

double lgamma_r(double x, int *sign) { return __ieee754_lgamma_r(x, sign); }
double gamma_r(double x, int *sign) { return __ieee754_lgamma_r(x, sign); }
double lgamma(double x) { return __ieee754_lgamma_r(x, &gamma_sign); }
double gamma(double x) { return __ieee754_lgamma_r(x, &gamma_sign); }

}  // extern "C"
