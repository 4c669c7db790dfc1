/* The math exports against the fdlibm routines they stand for (the build's
 * fdlibm, linked here under the prefix reference_): results bit for bit over
 * tables of arguments that include zeros of both signs, subnormals, huge
 * values, infinities and NaN. Then what the library decides itself: no
 * errno from any routine but ldexp, fmax's order, the gamma sign, the
 * constant objects and their pointers. */
#include "harness.h"
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

/* Compares each math export with its fdlibm routine, reached under the reference_ prefix, by the
   exact 64-bit pattern of the results, so a NaN matches only the same NaN and -0.0 never matches
   +0.0. Tables pair a display name with an export and its routine, and loops run each entry over
   shared argument tables: 45 single arguments, and all 289 ordered pairs of the 17 pair arguments.
   Later groups test what the library decides itself: errno, which every routine but ldexp leaves
   alone, fmax's choice, the gamma sign and the exported constant objects. main runs the groups in
   order, and harness_finish gives the exit status. */
#define R(name) reference_##name
/* Each expands to a prototype of the prefixed routine, so the tables below can take its address. */
#define DECLARE1(name) double R(name)(double)
#define DECLARE2(name) double R(name)(double, double)
DECLARE1(__ieee754_acos); DECLARE1(__ieee754_asin); DECLARE1(__ieee754_acosh);
DECLARE1(__ieee754_atanh); DECLARE1(__ieee754_cosh); DECLARE1(__ieee754_sinh);
DECLARE1(__ieee754_exp); DECLARE1(__ieee754_log); DECLARE1(__ieee754_log10);
DECLARE1(__ieee754_sqrt); DECLARE1(__ieee754_j0); DECLARE1(__ieee754_j1);
DECLARE1(__ieee754_y0); DECLARE1(__ieee754_y1);
DECLARE1(sin); DECLARE1(cos); DECLARE1(tan); DECLARE1(asinh); DECLARE1(atan);
DECLARE1(cbrt); DECLARE1(ceil); DECLARE1(erf); DECLARE1(erfc); DECLARE1(expm1);
DECLARE1(fabs); DECLARE1(floor); DECLARE1(log1p); DECLARE1(logb); DECLARE1(rint);
DECLARE1(significand); DECLARE1(tanh);
DECLARE2(__ieee754_atan2); DECLARE2(__ieee754_fmod); DECLARE2(__ieee754_hypot);
DECLARE2(__ieee754_pow); DECLARE2(__ieee754_remainder); DECLARE2(__ieee754_scalb);
DECLARE2(copysign); DECLARE2(nextafter);
/* Routines with an int argument or an out parameter do not fit the tables and are compared one by
   one further down. */
double R(__ieee754_jn)(int, double);
double R(__ieee754_yn)(int, double);
double R(__ieee754_lgamma_r)(double, int *);
double R(frexp)(double, int *);
double R(modf)(double, double *);
double R(scalbn)(double, int);
int R(ilogb)(double);
int R(isnan)(double);
int R(finite)(double);

static uint64_t bits(double x)
{
    /* memcpy reinterprets the bytes without aliasing trouble; comparing these patterns is what
       lets NaNs and signed zeros be told apart or matched. */
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

static double from_bits(uint64_t b)
{
    double x;
    memcpy(&x, &b, sizeof x);
    return x;
}

static const double arguments[] = {
    0.0, -0.0, 4.9e-324, -2.2250738585072014e-308, 1e-300, 1e-20, 1e-8, 0.1, 0.25, 0.5,
    -0.5, 0.7, 0.999999, 1.0, -1.0, 1.0000001, 1.5, 2.0, 2.5, 3.0, -3.7, 3.14159265358979,
    1.5707963267948966, 2.356194490192345, 5.5, 10.0, -10.0, 22.75, 100.0, 709.7, 710.0, -745.2,
    1e6, 1e10, 1e22, -1e22, 1e300, 1.7976931348623157e308, __builtin_inf(), -__builtin_inf(),
    __builtin_nan(""), -123.456, 0.30000000000000004, 6.0e-5, 42.0,
};
#define ARGUMENT_COUNT COUNT_OF(arguments)

static const double pair_arguments[] = {
    0.0, -0.0, 1e-310, 0.5, -0.75, 1.0, 2.0, -2.0, 3.0, 10.0, 0.1, 1e300, -1e-300, 1023.5,
    __builtin_inf(), -__builtin_inf(), __builtin_nan(""),
};
#define PAIR_COUNT COUNT_OF(pair_arguments)

/* Drops the sign so that the two-argument lgamma_r routine fits the one-argument table; both
   lgamma and gamma are held to it. */
static double log_gamma(double x)
{
    int sign;
    return R(__ieee754_lgamma_r)(x, &sign);
}

/* name labels the check and the first differing argument; export is the library's function, and
   routine is the reference it must match. */
static const struct unary {
    const char *name;
    double (*export)(double);
    double (*routine)(double);
} unaries[] = {
    {"acos", acos, R(__ieee754_acos)},   {"asin", asin, R(__ieee754_asin)},
    {"acosh", acosh, R(__ieee754_acosh)}, {"atanh", atanh, R(__ieee754_atanh)},
    {"cosh", cosh, R(__ieee754_cosh)},   {"sinh", sinh, R(__ieee754_sinh)},
    {"exp", exp, R(__ieee754_exp)},      {"log", log, R(__ieee754_log)},
    {"log10", log10, R(__ieee754_log10)}, {"sqrt", sqrt, R(__ieee754_sqrt)},
    {"j0", j0, R(__ieee754_j0)},         {"j1", j1, R(__ieee754_j1)},
    {"y0", y0, R(__ieee754_y0)},         {"y1", y1, R(__ieee754_y1)},
    {"sin", sin, R(sin)},                {"cos", cos, R(cos)},
    {"tan", tan, R(tan)},                {"asinh", asinh, R(asinh)},
    {"atan", atan, R(atan)},             {"cbrt", cbrt, R(cbrt)},
    {"ceil", ceil, R(ceil)},             {"erf", erf, R(erf)},
    {"erfc", erfc, R(erfc)},             {"expm1", expm1, R(expm1)},
    {"fabs", fabs, R(fabs)},             {"floor", floor, R(floor)},
    {"log1p", log1p, R(log1p)},          {"logb", logb, R(logb)},
    {"rint", rint, R(rint)},             {"significand", significand, R(significand)},
    {"tanh", tanh, R(tanh)},             {"lgamma", lgamma, log_gamma},
    {"gamma", gamma, log_gamma},
};

/* Same layout as the single-argument table, for routines of two doubles. */
static const struct binary {
    const char *name;
    double (*export)(double, double);
    double (*routine)(double, double);
} binaries[] = {
    {"atan2", atan2, R(__ieee754_atan2)}, {"fmod", fmod, R(__ieee754_fmod)},
    {"hypot", hypot, R(__ieee754_hypot)}, {"pow", pow, R(__ieee754_pow)},
    {"remainder", remainder, R(__ieee754_remainder)}, {"scalb", scalb, R(__ieee754_scalb)},
    {"copysign", copysign, R(copysign)},  {"nextafter", nextafter, R(nextafter)},
};

/* Every result bit-equal to fdlibm's, and errno untouched throughout. */
static void test_results_equal_fdlibm(void)
{
    harness_group("exports give fdlibm's results bit for bit, without errno");
    /* Cleared once here and checked only at the end, so a stray errno from any call in between
       fails the group. */
    errno = 0;
    for (size_t f = 0; f < COUNT_OF(unaries); f++) {
        int mismatches = 0;
        for (size_t i = 0; i < ARGUMENT_COUNT; i++)
            if (bits(unaries[f].export(arguments[i])) != bits(unaries[f].routine(arguments[i]))) {
                /* Only the first differing argument is printed for each function, so one broken
                   export prints one line. */
                if (mismatches++ == 0) harness_print("  %s differs at argument %d\n", unaries[f].name, (int)i);
            }
        harness_check(mismatches == 0, unaries[f].name, __FILE__, __LINE__);
    }
    for (size_t f = 0; f < COUNT_OF(binaries); f++) {
        int mismatches = 0;
        /* Every ordered pair, 17 × 17 = 289 calls per function, so each argument meets every other
           one both as x and as y. */
        for (size_t i = 0; i < PAIR_COUNT; i++)
            for (size_t j = 0; j < PAIR_COUNT; j++) {
                double x = pair_arguments[i], y = pair_arguments[j];
                if (bits(binaries[f].export(x, y)) != bits(binaries[f].routine(x, y))) mismatches++;
            }
        harness_check(mismatches == 0, binaries[f].name, __FILE__, __LINE__);
    }
    int mismatches = 0;
    /* Orders include 0 and 1, a negative one and a large one, each run over every argument for
       both jn and yn. */
    static const int orders[] = {0, 1, 2, 5, -3, 30};
    for (size_t n = 0; n < COUNT_OF(orders); n++)
        for (size_t i = 0; i < ARGUMENT_COUNT; i++) {
            double x = arguments[i];
            if (bits(jn(orders[n], x)) != bits(R(__ieee754_jn)(orders[n], x))) mismatches++;
            if (bits(yn(orders[n], x)) != bits(R(__ieee754_yn)(orders[n], x))) mismatches++;
        }
    CHECK_EQ(mismatches, 0);
    mismatches = 0;
    for (size_t i = 0; i < ARGUMENT_COUNT; i++) {
        double x = arguments[i], whole = 0, reference_whole = 0;
        int exponent = 0, reference_exponent = 0;
        /* Out parameters are compared too, since a result can match while the exponent or whole
           part differs. */
        if (bits(frexp(x, &exponent)) != bits(R(frexp)(x, &reference_exponent)) ||
            exponent != reference_exponent)
            mismatches++;
        if (bits(modf(x, &whole)) != bits(R(modf)(x, &reference_whole)) ||
            bits(whole) != bits(reference_whole))
            mismatches++;
        /* Both a small scale and a shift of -2000, larger than the double's whole exponent range,
           are tried. */
        if (bits(scalbn(x, 7)) != bits(R(scalbn)(x, 7)) || bits(scalbn(x, -2000)) != bits(R(scalbn)(x, -2000)))
            mismatches++;
        /* isfinite, a standard macro, is held to fdlibm's finite as well. */
        if (ilogb(x) != R(ilogb)(x) || isnan(x) != R(isnan)(x) || finite(x) != R(finite)(x) ||
            isfinite(x) != R(finite)(x))
            mismatches++;
    }
    CHECK_EQ(mismatches, 0);
    CHECK_EQ(errno, 0);
}

static void test_special_values(void)
{
    harness_group("domain errors and poles: NaN and infinities, errno unchanged");
    /* A sentinel no routine here may overwrite, so both a set errno and a cleared one would show. */
    errno = 1234;
    CHECK(isnan(acos(2.0)));
    CHECK(log(0.0) == -__builtin_inf());
    CHECK(isnan(log(-1.0)));
    CHECK(pow(0.0, -1.0) == __builtin_inf());
    CHECK(exp(1000.0) == __builtin_inf());
    /* exp(-1000) underflows to +0.0, whose pattern is all zero bits. */
    CHECK(bits(exp(-1000.0)) == 0);
    CHECK(isnan(sqrt(-1.0)));
    /* The square root of -0.0 keeps its sign: -0.0, not +0.0 or NaN. */
    CHECK(bits(sqrt(-0.0)) == bits(-0.0));
    CHECK(lgamma(0.0) == __builtin_inf());
    /* pow(1, y) is 1 even for a NaN exponent. */
    CHECK(pow(1.0, __builtin_nan("")) == 1.0);
    CHECK_EQ(errno, 1234);
    /* The rounded square root of 2, squared, lands one unit in the last place above 2, so this
       pins the exact double produced. */
    CHECK(sqrt(2.0) * sqrt(2.0) == 2.0000000000000004);
}

static void test_ldexp(void)
{
    harness_group("ldexp: scalbn with a range error on overflow and underflow");
    /* sets_errno marks the out-of-range cases: 1 × 2^2000 goes to ±infinity and 1 × 2^-2000 to
       +0.0; the rest, including a zero, the smallest subnormal 2^-1074 and an infinity, leave
       errno at 0. */
    static const struct {
        double x;
        int n;
        double expected;
        int sets_errno;
    } cases[] = {
        {1.0, 2000, __builtin_inf(), 1},
        {-1.0, 2000, -__builtin_inf(), 1},
        {1.0, -2000, 0.0, 1},
        {0.0, 5, 0.0, 0},
        {1.5, 4, 24.0, 0},
        {1.0, -1074, 4.9406564584124654e-324, 0},
        {__builtin_inf(), -5, __builtin_inf(), 0},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        /* Reset for each case so that each case's errno is judged alone. */
        errno = 0;
        double result = ldexp(cases[i].x, cases[i].n);
        CHECK(bits(result) == bits(cases[i].expected));
        CHECK_EQ(errno, cases[i].sets_errno ? ERANGE : 0);
    }
    errno = 0;
    /* A NaN passes through without a range error. */
    CHECK(isnan(ldexp(__builtin_nan(""), 3)));
    CHECK_EQ(errno, 0);
}

static void test_fmax_and_matherr(void)
{
    harness_group("fmax takes the second argument when unordered; matherr declines");
    double nan = __builtin_nan("");
    CHECK(fmax(3.0, 2.0) == 3.0);
    CHECK(fmax(2.0, 3.0) == 3.0);
    /* With the NaN first, fmax returns the second argument; with the NaN second, that NaN comes
       back, so when the pair is unordered the second argument wins, whatever it is. */
    CHECK(fmax(nan, 3.0) == 3.0);
    CHECK(isnan(fmax(3.0, nan)));
    /* +0.0 and -0.0 compare equal, so the first argument is returned, as the zeros' bits show. */
    CHECK(bits(fmax(0.0, -0.0)) == bits(0.0));
    CHECK(bits(fmax(-0.0, 0.0)) == bits(-0.0));  /* equal: the first */
    struct exception record = {DOMAIN, "acos", 2.0, 0.0, 0.0};

    harness_group("signbit sees negative zeros and NaNs of either width");
    CHECK(signbit(-0.0) && !signbit(0.0));
    /* Negating a NaN sets its sign bit, which signbit must report even though a NaN compares
       unequal to everything. */
    CHECK(signbit(-nan) && !signbit(nan));
    /* -1.5f takes the float form of the macro, and HUGE_VAL the double form. */
    CHECK(signbit(-1.5f) && !signbit(HUGE_VAL));
    /* matherr declines the record for acos(2): it returns 0 and leaves retval and arg1 as they
       were set. */
    CHECK_EQ(matherr(&record), 0);
    CHECK(record.retval == 0.0 && record.arg1 == 2.0);
}

static void test_gamma_sign(void)
{
    harness_group("the gamma sign: lgamma_r and gamma_r report it, lgamma and gamma share one");
    int sign = 0;
    /* Γ(-0.5) is negative, so lgamma_r reports sign -1 while its value equals lgamma(-0.5). */
    CHECK(lgamma_r(-0.5, &sign) == lgamma(-0.5));
    CHECK_EQ(sign, -1);
    /* gamma_r behaves as lgamma_r does: lgamma's value, with sign 1 at 2.5, where Γ is positive. */
    CHECK(gamma_r(2.5, &sign) == lgamma(2.5));
    CHECK_EQ(sign, 1);
    /* gamma must equal lgamma bit for bit on every argument, NaN and infinities included. */
    for (size_t i = 0; i < ARGUMENT_COUNT; i++)
        CHECK(bits(gamma(arguments[i])) == bits(lgamma(arguments[i])));
}

static void test_constants(void)
{
    harness_group("the constant objects and the pointers that reach them");
    /* Each object's first eight bytes are copied out and compared with the expected pattern; the
       extended objects are held to the same patterns as the doubles. */
    static const struct {
        const void *value;
        uint64_t expected;
    } doubles[] = {
        {&__double_min, 0x0010000000000000ull}, {&__double_max, 0x7FEFFFFFFFFFFFFFull},
        {&__double_epsilon, 0x3CB0000000000000ull}, {&__double_tiny, 1},
        {&__double_huge, 0x7FF0000000000000ull}, {&__double_nan, 0x7FFFFFFFFFFFFFFFull},
        {&__extended_min, 0x0010000000000000ull}, {&__extended_max, 0x7FEFFFFFFFFFFFFFull},
        {&__extended_epsilon, 0x3CB0000000000000ull}, {&__extended_tiny, 1},
        {&__extended_huge, 0x7FF0000000000000ull}, {&__extended_nan, 0x7FFFFFFFFFFFFFFFull},
    };
    for (size_t i = 0; i < COUNT_OF(doubles); i++) {
        uint64_t b;
        memcpy(&b, doubles[i].value, sizeof b);
        CHECK(b == doubles[i].expected);
    }
    static const struct {
        const float *value;
        uint32_t expected;
    } floats[] = {
        {&__float_min, 0x00800000}, {&__float_max, 0x7F7FFFFF}, {&__float_epsilon, 0x34000000},
        {&__float_tiny, 1}, {&__float_huge, 0x7F800000}, {&__float_nan, 0x7FFFFFFF},
    };
    /* Floats are read and compared as 32-bit patterns in the same way. */
    for (size_t i = 0; i < COUNT_OF(floats); i++) {
        uint32_t b;
        memcpy(&b, floats[i].value, sizeof b);
        CHECK_EQ(b, floats[i].expected);
    }
    /* The pointers must hold the addresses of the constant objects themselves, and reading through
       them must give the same patterns. */
    CHECK(__huge_val == &__double_huge && bits(*__huge_val) == 0x7FF0000000000000ull);
    CHECK(__nan_val == &__double_nan && bits(*__nan_val) == 0x7FFFFFFFFFFFFFFFull);
    CHECK(__huge_val_float == &__float_huge && __nan_val_float == &__float_nan);
    CHECK(__huge_val_extended == &__extended_huge);
    CHECK(HUGE_VAL == __builtin_inf());
    /* Pattern 1 is the smallest positive subnormal, the value the ldexp case with -1074 expects. */
    CHECK(from_bits(1) == 4.9406564584124654e-324);
}

int main(void)
{
    test_results_equal_fdlibm();
    test_special_values();
    test_ldexp();
    test_fmax_and_matherr();
    test_gamma_sign();
    test_constants();
    return harness_finish();
}
