/* Mathematics: the double-precision functions of the C library and of the
 * System V and BSD traditions, and the exported floating-point constants
 * that the standard's huge value and NaN are read from. long double is the
 * same 64-bit format as double. */
#ifndef _MATH_H
#define _MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* The constant objects, and the pointers the macros below read them by. */
extern const float __float_min, __float_max, __float_epsilon, __float_tiny, __float_huge, __float_nan;
extern const double __double_min, __double_max, __double_epsilon, __double_tiny, __double_huge,
    __double_nan;
extern const long double __extended_min, __extended_max, __extended_epsilon, __extended_tiny,
    __extended_huge, __extended_nan;
extern const double *const __huge_val;
extern const double *const __nan_val;
extern const float *const __huge_val_float;
extern const float *const __nan_val_float;
extern const long double *const __huge_val_extended;

#define HUGE_VAL (*__huge_val)
#define HUGE_VALF (*__huge_val_float)
#define HUGE_VALL (*__huge_val_extended)
/* Constant expressions, usable in static initialisers. */
#define INFINITY (__builtin_inff())
#define NAN (__builtin_nanf(""))
/* The sign bit of a floating value of any type, a NaN's included. */
#define signbit(x) __builtin_signbit(x)

/* What ilogb answers for zero and for NaN. */
#define FP_ILOGB0 (-2147483647)
#define FP_ILOGBNAN 2147483647

#define M_E 2.7182818284590452354
#define M_LOG2E 1.4426950408889634074
#define M_LOG10E 0.43429448190325182765
#define M_LN2 0.69314718055994530942
#define M_LN10 2.30258509299404568402
#define M_PI 3.14159265358979323846
#define M_PI_2 1.57079632679489661923
#define M_PI_4 0.78539816339744830962
#define M_1_PI 0.31830988618379067154
#define M_2_PI 0.63661977236758134308
#define M_2_SQRTPI 1.12837916709551257390
#define M_SQRT2 1.41421356237309504880
#define M_SQRT1_2 0.70710678118654752440

/* The System V exception record that matherr receives. */
struct exception {
    int type;
    char *name;
    double arg1;
    double arg2;
    double retval;
};
#define DOMAIN 1
#define SING 2
#define OVERFLOW 3
#define UNDERFLOW 4
#define TLOSS 5
#define PLOSS 6

double acos(double x);
double asin(double x);
double atan(double x);
double atan2(double y, double x);
double cos(double x);
double sin(double x);
double tan(double x);
double acosh(double x);
double asinh(double x);
double atanh(double x);
double cosh(double x);
double sinh(double x);
double tanh(double x);
double exp(double x);
double expm1(double x);
double frexp(double x, int *exponent);
double ldexp(double x, int exponent);
double log(double x);
double log10(double x);
double log1p(double x);
double logb(double x);
int ilogb(double x);
double modf(double x, double *integral);
double scalb(double x, double exponent);
double scalbn(double x, int exponent);
double significand(double x);
double pow(double x, double y);
double sqrt(double x);
double cbrt(double x);
double hypot(double x, double y);
double ceil(double x);
double floor(double x);
double rint(double x);
double fabs(double x);
double fmod(double x, double y);
double remainder(double x, double y);
double copysign(double x, double y);
double nextafter(double x, double y);
double fmax(double a, double b);
double erf(double x);
double erfc(double x);
double lgamma(double x);
double lgamma_r(double x, int *sign);
double gamma(double x);
double gamma_r(double x, int *sign);
double j0(double x);
double j1(double x);
double jn(int n, double x);
double y0(double x);
double y1(double x);
double yn(int n, double x);
int isnan(double x);
int finite(double x);
int isfinite(double x);
int matherr(struct exception *record);

#ifdef __cplusplus
}
#endif

#endif
