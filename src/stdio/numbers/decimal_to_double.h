// Decimal-to-binary conversion: digits (no leading zero) times a power of
// ten into the nearest double, ties to even.
#pragma once
#include "stdio/decimal.h"
#include <stdint.h>

// The result of converting a positive decimal value: a normal double, 0
// for a value below the smallest normal double (the library produces no
// subnormal results), or infinity, which `overflowed` reports.
struct ConvertedValue {
    double value;
    bool overflowed;
};

// `count` digits '1'-'9' first, at most 32 of them; value = digits read as an
// integer x 10^exponent.
ConvertedValue convert_decimal_digits(const char *digits, int count, int32_t exponent);

// The record form: sign byte applied, 'I' and 'N' records give infinity and
// NaN, an empty record or a first digit 0 gives +0.0; more than 32 digits use
// the first 32 and raise the exponent by the rest.
double decimal_to_double(const DecimalRecord &record);
