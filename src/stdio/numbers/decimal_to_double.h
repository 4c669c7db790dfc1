// Decimal-to-binary conversion: digits (no leading zero) times a power of
// ten into the nearest double, ties to even.
#pragma once
#include "stdio/decimal.h"
#include <stdint.h>

// The result of converting a positive decimal value: a normal double, 0
// for a value that rounds below the smallest normal double (the library
// produces no subnormal results), or infinity, which `overflowed` reports.
struct ConvertedValue {
    double value;
    bool overflowed;
};

// `count` digits, the first of them not 0, at most 32; value = digits read as an
// integer x 10^exponent.
ConvertedValue convert_decimal_digits(const char *digits, int count, int32_t exponent);
