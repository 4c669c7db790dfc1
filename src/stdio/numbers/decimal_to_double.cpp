// Decimal-to-binary conversion, correctly rounded (nearest, ties to even).
// Short values with small exponents are exact in double arithmetic: one
// multiplication or division rounds once. Everything else starts from an
// estimate within a few units in the last place and moves it, one unit at a
// time, until an exact big-integer comparison shows the decimal value lies
// within half a unit of it.
#include "stdio/numbers/decimal_to_double.h"
#include "stdio/numbers/big_integer.h"

namespace {

constexpr uint64_t hidden_bit = 1ull << 52;
constexpr uint64_t mantissa_end = 1ull << 53;
constexpr int exponent_bias = 1023;
constexpr int largest_biased_exponent = 2046;
// Decimal exponents (of the first digit) past which a value is surely
// beyond the largest double or below the smallest normal one.
constexpr int largest_decimal_position = 308;
constexpr int smallest_decimal_position = -309;

constexpr double exact_powers_of_ten[23] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int largest_exact_power = 22;

uint64_t bits_of(double x) { return __builtin_bit_cast(uint64_t, x); }
double double_of(uint64_t bits) { return __builtin_bit_cast(double, bits); }
double smallest_normal() { return double_of(hidden_bit); }

// A binary value mantissa x 2^exponent, the mantissa a 53-bit integer with
// its top bit set; the exponent is unbounded.
struct Binary {
    uint64_t mantissa;
    int exponent;

    void step_up() {
        if (++mantissa == mantissa_end) {
            mantissa = hidden_bit;
            exponent++;
        }
    }
    void step_down() {
        if (mantissa-- == hidden_bit) {
            mantissa = mantissa_end - 1;
            exponent--;
        }
    }
    Binary below() const {
        Binary lower = *this;
        lower.step_down();
        return lower;
    }
};

// The decimal value as the comparisons need it: numerator / denominator x
// 2^power_of_two. The power of ten of the digits splits into a power of
// five (multiplying the numerator, or for a negative exponent the
// denominator) and a power of two, which keeps the integers small.
struct ExactValue {
    BigInteger numerator;
    BigInteger denominator;
    int power_of_two;
};

// Sign of the value - (midpoint between b and the value one unit above it),
// computed exactly: numerator against (2 x mantissa + 1) x denominator x
// 2^(exponent - 1 - power_of_two), the power of two moved to whichever side
// keeps it positive.
int compare_with_midpoint_above(const ExactValue &value, Binary b) {
    BigInteger left = value.numerator;
    BigInteger right = value.denominator;
    right.multiply(2 * b.mantissa + 1);
    int binary_exponent = b.exponent - 1 - value.power_of_two;
    if (binary_exponent >= 0)
        right.shift_left(binary_exponent);
    else
        left.shift_left(-binary_exponent);
    return left.compare(right);
}

// Where the decimal value lies against the rounding interval of b (the
// values within half a unit of it), from one exact difference: value -
// mantissa x 2^exponent against half a unit, 2^(exponent - 1), both scaled
// to integers. Positive: above the midpoint above b; negative: below the
// midpoint below; 0: inside. At a midpoint itself, `at_midpoint` says which
// (1 above, -1 below) and the result is 0. Only for a mantissa above the
// smallest, where the interval is the same on both sides.
int place_in_interval(const ExactValue &value, Binary b, int &at_midpoint) {
    BigInteger scaled_value = value.numerator;
    BigInteger scaled_b = value.denominator;
    BigInteger half_unit = value.denominator;
    scaled_b.multiply(2 * b.mantissa);
    int binary_exponent = b.exponent - 1 - value.power_of_two;
    if (binary_exponent >= 0) {
        scaled_b.shift_left(binary_exponent);
        half_unit.shift_left(binary_exponent);
    } else {
        scaled_value.shift_left(-binary_exponent);
    }
    at_midpoint = 0;
    int side = scaled_value.compare(scaled_b);
    if (side == 0) return 0;
    BigInteger &larger = side > 0 ? scaled_value : scaled_b;
    larger.subtract(side > 0 ? scaled_b : scaled_value);
    int against_half = larger.compare(half_unit);
    if (against_half < 0) return 0;
    if (against_half == 0) {
        at_midpoint = side;
        return 0;
    }
    return side;
}

// Brings x (positive, normal) to [1, 2), adding its binary exponent to
// `scale`.
void normalise(double &x, int &scale) {
    uint64_t bits = bits_of(x);
    scale += (int)((bits >> 52) & 0x7FF) - exponent_bias;
    x = double_of((bits & (hidden_bit - 1)) | ((uint64_t)exponent_bias << 52));
}

// An estimate of leading x 10^exponent within a few units in the last place,
// kept in range by normalising after every factor.
Binary estimate(uint64_t leading, int exponent) {
    double x = (double)leading;
    int scale = 0;
    if (exponent >= -largest_exact_power && exponent <= largest_exact_power) {
        // One rounding of the power, one of the product or quotient.
        x = exponent >= 0 ? x * exact_powers_of_ten[exponent] : x / exact_powers_of_ten[-exponent];
        normalise(x, scale);
        uint64_t bits = bits_of(x);
        return Binary{(bits & (hidden_bit - 1)) | hidden_bit, scale - 52};
    }
    normalise(x, scale);
    bool negative = exponent < 0;
    unsigned magnitude = negative ? -exponent : exponent;
    for (int bit = 0; bit < binary_power_count && magnitude; bit++, magnitude >>= 1) {
        if (!(magnitude & 1)) continue;
        if (negative)
            x /= binary_powers_of_ten[bit];
        else
            x *= binary_powers_of_ten[bit];
        normalise(x, scale);
    }
    uint64_t bits = bits_of(x);
    return Binary{(bits & (hidden_bit - 1)) | hidden_bit, scale - 52};
}

BigInteger digits_as_integer(const char *digits, int count) {
    BigInteger value(0);
    int position = 0;
    while (position < count) {
        uint32_t chunk = 0, factor = 1;
        for (int i = 0; i < 9 && position < count; i++, position++) {
            chunk = chunk * 10 + (uint32_t)(digits[position] - '0');
            factor *= 10;
        }
        value.multiply_add(factor, chunk);
    }
    return value;
}

ConvertedValue exact_conversion(const char *digits, int count, int32_t exponent) {
    uint64_t leading = 0;
    int taken = count < 19 ? count : 19;
    for (int i = 0; i < taken; i++) leading = leading * 10 + (uint64_t)(digits[i] - '0');
    Binary candidate = estimate(leading, exponent + (count - taken));

    ExactValue value = {digits_as_integer(digits, count), BigInteger(1), (int)exponent};
    if (exponent >= 0)
        value.numerator.multiply_power_of_five(exponent);
    else
        value.denominator.multiply_power_of_five(-exponent);
    for (;;) {
        if (candidate.mantissa != hidden_bit) {
            int at_midpoint;
            int side = place_in_interval(value, candidate, at_midpoint);
            if (side > 0) {
                candidate.step_up();
                continue;
            }
            if (side < 0) {
                candidate.step_down();
                continue;
            }
            // A tie goes to the even mantissa.
            if (at_midpoint > 0 && (candidate.mantissa & 1)) candidate.step_up();
            if (at_midpoint < 0 && (candidate.mantissa & 1)) candidate.step_down();
            break;
        }
        int above = compare_with_midpoint_above(value, candidate);
        if (above > 0) {
            candidate.step_up();
            continue;
        }
        if (above == 0) {
            if (candidate.mantissa & 1) candidate.step_up();
            break;
        }
        Binary lower = candidate.below();
        int below = compare_with_midpoint_above(value, lower);
        if (below < 0) {
            candidate = lower;
            continue;
        }
        if (below == 0 && (candidate.mantissa & 1)) candidate = lower;
        break;
    }

    int biased = candidate.exponent + 52 + exponent_bias;
    if (biased < 1) {
        // Below the smallest normal double on a grid without a lower limit.
        // On the format's own grid (subnormal spacing) the value may still
        // round up to the smallest normal: at or past the midpoint between
        // it and the largest subnormal. Anything less is no result at all.
        Binary largest_subnormal{hidden_bit - 1, -1074};
        if (compare_with_midpoint_above(value, largest_subnormal) >= 0) return {smallest_normal(), false};
        return {0.0, false};
    }
    if (biased > largest_biased_exponent) return {__builtin_inf(), true};
    return {double_of(((uint64_t)biased << 52) | (candidate.mantissa & (hidden_bit - 1))), false};
}

}  // namespace

ConvertedValue convert_decimal_digits(const char *digits, int count, int32_t exponent) {
    int position = exponent + count - 1;
    if (position > largest_decimal_position) return {__builtin_inf(), true};
    if (position < smallest_decimal_position) return {0.0, false};

    if (count <= 16) {
        uint64_t value = 0;
        for (int i = 0; i < count; i++) value = value * 10 + (uint64_t)(digits[i] - '0');
        if (value <= mantissa_end) {
            if (exponent >= 0 && exponent <= largest_exact_power)
                return {(double)value * exact_powers_of_ten[exponent], false};
            if (exponent < 0 && exponent >= -largest_exact_power)
                return {(double)value / exact_powers_of_ten[-exponent], false};
        }
    }
    return exact_conversion(digits, count, exponent);
}
