// The exported floating-point constants, each given by its exact bits, and
// the pointers through which the headers' HUGE_VAL and NaN reach them.
#include <math.h>
#include <stdint.h>

namespace {

// Bit casts reinterpret the pattern without conversion, so each constant has exactly the given
// bits, with no rounding from a decimal literal, and stays usable in constant initializers.
constexpr float float_from_bits(uint32_t bits) { return __builtin_bit_cast(float, bits); }
constexpr double double_from_bits(uint64_t bits) { return __builtin_bit_cast(double, bits); }

// Single-precision patterns: min is the smallest normal (exponent field 1, fraction 0), tiny is
// the smallest subnormal, max is the largest finite value, and epsilon is 2^-23 (exponent field
// 0x68 = 104, minus the bias of 127).
constexpr uint32_t float_min_bits = 0x00800000, float_max_bits = 0x7F7FFFFF,
                   float_epsilon_bits = 0x34000000, float_tiny_bits = 0x00000001,
                   float_huge_bits = 0x7F800000, float_nan_bits = 0x7FFFFFFF;
// Double patterns in the same roles; epsilon's exponent field 0x3CB = 971 gives 2^(971 - 1023) =
// 2^-52.
constexpr uint64_t double_min_bits = 0x0010000000000000, double_max_bits = 0x7FEFFFFFFFFFFFFF,
                   double_epsilon_bits = 0x3CB0000000000000, double_tiny_bits = 0x0000000000000001,
                   double_huge_bits = 0x7FF0000000000000, double_nan_bits = 0x7FFFFFFFFFFFFFFF;

}  // namespace

extern "C" {

extern const float __float_min = float_from_bits(float_min_bits);
extern const float __float_max = float_from_bits(float_max_bits);
extern const float __float_epsilon = float_from_bits(float_epsilon_bits);
extern const float __float_tiny = float_from_bits(float_tiny_bits);
// An exponent of all ones with a zero fraction is positive infinity; the NaN below sets every
// fraction bit, which includes the quiet bit.
extern const float __float_huge = float_from_bits(float_huge_bits);
extern const float __float_nan = float_from_bits(float_nan_bits);

extern const double __double_min = double_from_bits(double_min_bits);
extern const double __double_max = double_from_bits(double_max_bits);
extern const double __double_epsilon = double_from_bits(double_epsilon_bits);
extern const double __double_tiny = double_from_bits(double_tiny_bits);
extern const double __double_huge = double_from_bits(double_huge_bits);
extern const double __double_nan = double_from_bits(double_nan_bits);

// long double is double on this system.
extern const long double __extended_min = double_from_bits(double_min_bits);
// Built from the double patterns, so each equals its double counterpart exactly.
extern const long double __extended_max = double_from_bits(double_max_bits);
extern const long double __extended_epsilon = double_from_bits(double_epsilon_bits);
extern const long double __extended_tiny = double_from_bits(double_tiny_bits);
extern const long double __extended_huge = double_from_bits(double_huge_bits);
extern const long double __extended_nan = double_from_bits(double_nan_bits);

// Constant pointers to constant values, so neither the pointer nor the value can be changed
// through them.
extern const double *const __huge_val = &__double_huge;
extern const double *const __nan_val = &__double_nan;
extern const float *const __huge_val_float = &__float_huge;
extern const float *const __nan_val_float = &__float_nan;
extern const long double *const __huge_val_extended = &__extended_huge;

}  // extern "C"
