// The entries of fdlibm (compiled from the installed sources into the
// library's private archive) that the math exports forward to: its core
// IEEE routines, which return NaN or a signed infinity and report nothing.
#pragma once

extern "C" {
double __ieee754_acos(double x);
double __ieee754_asin(double x);
double __ieee754_atan2(double y, double x);
double __ieee754_acosh(double x);
double __ieee754_atanh(double x);
double __ieee754_cosh(double x);
double __ieee754_sinh(double x);
double __ieee754_exp(double x);
double __ieee754_fmod(double x, double y);
double __ieee754_hypot(double x, double y);
double __ieee754_log(double x);
double __ieee754_log10(double x);
double __ieee754_pow(double x, double y);
double __ieee754_remainder(double x, double y);
double __ieee754_scalb(double x, double exponent);
double __ieee754_j0(double x);
double __ieee754_j1(double x);
double __ieee754_jn(int n, double x);
double __ieee754_y0(double x);
double __ieee754_y1(double x);
double __ieee754_yn(int n, double x);
double __ieee754_lgamma_r(double x, int *sign);
}
