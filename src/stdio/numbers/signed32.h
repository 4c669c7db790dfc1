// strtol's rules, inlined into strtol, atoi and atol: the quick decimal path
// in the caller itself, everything else (other bases and forms, range
// errors) through the out-of-line parts in strtol.cpp.
#pragma once
#include "stdio/numbers/quick_decimal.h"

namespace signed32 {

// Hidden, so that the inlined path calls them without the library's global
// table and needs no set-up for it.
// The general scanner's result for the text, by strtol's rules.
__attribute__((visibility("hidden"))) long general(const char *text, char **end, int base);
// A range error: errno set, `limit` returned.
__attribute__((visibility("hidden"))) long out_of_range(uint32_t limit);

__attribute__((always_inline)) inline long parse(const char *text, char **end, int base) {
    quick_decimal::Number number;
    if (!quick_decimal::read(text, base, number)) return general(text, end, base);
    if (end) *end = (char *)number.end;
    uint32_t limit = number.negative ? 0x80000000u : 0x7FFFFFFFu;
    if (number.overflow || number.value > limit) return out_of_range(limit);
    return number.negative ? (long)(0u - number.value) : (long)number.value;
}

}  // namespace signed32
