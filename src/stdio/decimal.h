// The decimal record: a double as a string of decimal digits, the exchange
// form between doubles and text for formatted output and number parsing.
#pragma once
#include <stdint.h>

constexpr int decimal_max_digits = 32;
// Significant digits formatted output asks for.
constexpr int decimal_output_digits = 15;

struct DecimalRecord {
    uint8_t sign;          // 1 for negative
    uint8_t reserved;
    int16_t exponent;      // see below
    uint8_t digit_count;
    char digits[decimal_max_digits];  // '0'..'9'; a lone 'I' infinity, 'N' NaN
};

// The exponent's meaning depends on the stage. From decimal_from_double it is
// the power of ten of the last digit (value = digits as an integer
// x 10^exponent); the floating conversions turn it into the power of ten of
// the first digit (value = d1.d2d3... x 10^exponent), the form that
// decimal_round works in.

// Tables of the library's constant data: index i of the binary powers holds
// 10^(2^i); the small powers are 10^0 to 10^8 by exponent.
constexpr int binary_power_count = 9;
extern const double binary_powers_of_ten[binary_power_count];
extern const double small_powers_of_ten[9];

// Converts x into `digits` significant digits (capped at 32). Zero gives the
// digit 0, a non-finite value I or N (sign 0), all with exponent 0.
void decimal_from_double(double x, int digits, DecimalRecord *record);

// Rounds a record in first-digit form to `keep` digits, half to even on an
// exact half (up when nothing is kept), leaving no trailing zeros. A record
// that rounds away entirely becomes zero, sign included.
void decimal_round(DecimalRecord *record, int keep);

// The record zero: sign 0, exponent 0, the single digit 0.
void decimal_make_zero(DecimalRecord *record);
