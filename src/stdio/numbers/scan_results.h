// What the number scanners report, and the entry points over the two
// readers (instantiated once each in integer_scanner.cpp and
// floating_scanner.cpp).
#pragma once
#include "stdio/numbers/readers.h"
#include <stdint.h>

constexpr int32_t unlimited_width = 0x7FFFFFFF;

template <class Unsigned>
struct IntegerScan {
    Unsigned value;
    int32_t used;        // characters of the number, skipped white space included; 0: none
    int32_t consumed;    // characters taken from the source, white space included
    bool negative;
    bool overflow;
    // The scan stopped in a state that completes a number ("0x" followed by
    // no hex digit does not). `used` always counts the longest number the
    // source began with, so the text parsers end after "0" in "0xg".
    bool complete;
};

struct FloatingScan {
    double value;        // signed
    int32_t used;
    int32_t consumed;
    bool overflow;
    bool complete;       // "1e" or "1e+" without exponent digits is not
};

IntegerScan<uint32_t> scan_integer32(StreamReader &reader, int base, int32_t width);
IntegerScan<uint32_t> scan_integer32(TextReader &reader, int base, int32_t width);
IntegerScan<uint64_t> scan_integer64(StreamReader &reader, int base, int32_t width);
IntegerScan<uint64_t> scan_integer64(TextReader &reader, int base, int32_t width);
FloatingScan scan_floating(StreamReader &reader, int32_t width);
FloatingScan scan_floating(TextReader &reader, int32_t width);
