// Conversion of a double into a decimal record, and the rounding of such a
// record. The scaling is table-driven binary powering of ten in double
// arithmetic (SSE2, so every product is rounded to double), and only the
// requested number of digits is computed: digits beyond them do not exist.
#include "stdio/decimal.h"

const double binary_powers_of_ten[binary_power_count] = {
    1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256,
};
const double small_powers_of_ten[9] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

namespace {

constexpr double one_tenth = 0.1;
constexpr double ten = 10.0;
// The largest double below 1.
constexpr double just_below_one = 0.99999999999999988898;

union DoubleBits {
    double value;
    uint64_t bits;
};

bool is_finite(double x) {
    DoubleBits view{x};
    return ((view.bits >> 52) & 0x7FF) != 0x7FF;
}

bool is_nan(double x) {
    DoubleBits view{x};
    return ((view.bits >> 52) & 0x7FF) == 0x7FF && (view.bits & 0xFFFFFFFFFFFFFull) != 0;
}

// The e of x = f x 2^e with 0.5 <= f < 1, for a finite x other than zero.
int32_t binary_exponent(double x) {
    DoubleBits view{x};
    int32_t biased = (int32_t)((view.bits >> 52) & 0x7FF);
    if (biased != 0) return biased - 1022;
    // Subnormal: the value is mantissa x 2^-1074.
    uint64_t mantissa = view.bits & 0xFFFFFFFFFFFFFull;
    int32_t top_bit = 63;
    while (!(mantissa >> top_bit)) top_bit--;
    return top_bit - 1073;
}

// Brings x (positive) into [0.1, 1) and returns k with the value x x 10^k.
int32_t normalise(double &x) {
    // The decimal estimate of the binary exponent, truncated.
    int32_t power = binary_exponent(x) * 301029 / 1000000;
    if (power < 0) {
        for (int bit = 0; bit < binary_power_count; bit++)
            if ((-power >> bit) & 1) x *= binary_powers_of_ten[bit];
    } else if (power > 0) {
        double divisor = 1.0;
        for (int bit = 0; bit < binary_power_count; bit++)
            if ((power >> bit) & 1) divisor *= binary_powers_of_ten[bit];
        x /= divisor;
    }
    while (x >= 1.0) {
        x *= one_tenth;
        power++;
    }
    while (x > 0.0 && x < one_tenth) {
        x *= ten;
        power--;
    }
    return power;
}

// Writes `count` digits of value, most significant first, leading zeros
// included.
void put_digits(char *to, uint32_t value, int count) {
    for (int position = count - 1; position >= 0; position--) {
        to[position] = (char)('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

void decimal_make_zero(DecimalRecord *record) {
    record->sign = 0;
    record->exponent = 0;
    record->digit_count = 1;
    record->digits[0] = '0';
}

void decimal_from_double(double x, int digits, DecimalRecord *record) {
    decimal_make_zero(record);
    if (x == 0.0) return;
    if (!is_finite(x)) {
        record->digits[0] = is_nan(x) ? 'N' : 'I';
        return;
    }
    if (x < 0) {
        record->sign = 1;
        x = -x;
    }
    if (digits > decimal_max_digits) digits = decimal_max_digits;
    if (digits < 1) digits = 1;

    int32_t power = normalise(x);
    int produced = 0;
    while (produced < digits) {
        int step = digits - produced < 8 ? digits - produced : 8;
        x *= small_powers_of_ten[step];
        uint32_t whole = (uint32_t)x;
        uint32_t limit = (uint32_t)small_powers_of_ten[step];
        if (whole >= limit) {
            // x was within a rounding of 1: all nines, and so on after them.
            whole = limit - 1;
            x = just_below_one;
        } else {
            x -= whole;
        }
        put_digits(record->digits + produced, whole, step);
        produced += step;
        power -= step;
    }
    record->digit_count = (uint8_t)digits;
    record->exponent = (int16_t)power;
}

namespace {

// Whether the digits from `from` on, the first of which is dropped, round
// the kept part up.
bool rounds_up(const DecimalRecord *record, int keep) {
    char first_dropped = record->digits[keep];
    if (first_dropped != '5') return first_dropped > '5';
    for (int index = keep + 1; index < record->digit_count; index++)
        if (record->digits[index] != '0') return true;
    // An exact half: to even, and up when nothing is kept.
    if (keep == 0) return true;
    return (record->digits[keep - 1] - '0') % 2 == 1;
}

}  // namespace

void decimal_round(DecimalRecord *record, int keep) {
    if (keep < 0) {
        decimal_make_zero(record);
        return;
    }
    if (keep >= record->digit_count) return;
    bool up = rounds_up(record, keep);
    record->digit_count = (uint8_t)keep;
    if (up) {
        int index = keep - 1;
        while (index >= 0 && record->digits[index] == '9') record->digits[index--] = '0';
        if (index < 0) {
            // Carried out of the first digit.
            record->digits[0] = '1';
            record->digit_count = 1;
            record->exponent++;
            return;
        }
        record->digits[index]++;
    }
    while (record->digit_count > 0 && record->digits[record->digit_count - 1] == '0') record->digit_count--;
    if (record->digit_count == 0) decimal_make_zero(record);
}
