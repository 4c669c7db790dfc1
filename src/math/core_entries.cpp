// The math exports that fdlibm provides as core IEEE routines under another
// name: each forwards its arguments unchanged, skipping fdlibm's wrappers
// (which would consult an error-handling mode and errno).
#include "math/fdlibm.h"
#include <math.h>

extern "C" {

double acos(double x) { return __ieee754_acos(x); }
double asin(double x) { return __ieee754_asin(x); }
double atan2(double y, double x) { return __ieee754_atan2(y, x); }
double acosh(double x) { return __ieee754_acosh(x); }
double atanh(double x) { return __ieee754_atanh(x); }
double cosh(double x) { return __ieee754_cosh(x); }
double sinh(double x) { return __ieee754_sinh(x); }
double exp(double x) { return __ieee754_exp(x); }
double fmod(double x, double y) { return __ieee754_fmod(x, y); }
double hypot(double x, double y) { return __ieee754_hypot(x, y); }
double log(double x) { return __ieee754_log(x); }
double log10(double x) { return __ieee754_log10(x); }
double pow(double x, double y) { return __ieee754_pow(x, y); }
double remainder(double x, double y) { return __ieee754_remainder(x, y); }
double scalb(double x, double exponent) { return __ieee754_scalb(x, exponent); }

double j0(double x) { return __ieee754_j0(x); }
double j1(double x) { return __ieee754_j1(x); }
double jn(int n, double x) { return __ieee754_jn(n, x); }
double y0(double x) { return __ieee754_y0(x); }
double y1(double x) { return __ieee754_y1(x); }
double yn(int n, double x) { return __ieee754_yn(n, x); }

}  // extern "C"
