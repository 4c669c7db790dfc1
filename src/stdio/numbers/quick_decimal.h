// The commonest text the 32-bit parsers see, read without the general
// scanner: white space, an optional sign and decimal digits, in base 10 or
// in base 0 when the first digit is not 0 (so no prefix can follow). It
// follows the scanner's rules exactly, overflow flag included, and touches
// no data of the library, so a parser that inlines it needs no table and
// no call for such a text. Anything else is left to the general scanner.
#pragma once
#include <stdint.h>

namespace quick_decimal {

struct Number {
    uint32_t value;     // wrapped once the overflow flag is set
    const char *end;    // just past the last digit
    bool negative;
    bool overflow;
};

// White space as the C locale classes it: space, and tab to carriage return.
__attribute__((always_inline)) inline bool is_space(unsigned char c) { return c == ' ' || (unsigned)(c - '\t') < 5; }

// False when the text does not take this path.
__attribute__((always_inline)) inline bool read(const char *text, int base, Number &number) {
    if (base != 10 && base != 0) return false;
    const unsigned char *next = (const unsigned char *)text;
    while (is_space(*next)) next++;
    number.negative = *next == '-';
    if (*next == '-' || *next == '+') next++;
    uint32_t value = (unsigned)*next - '0';
    if (value > 9 || (value == 0 && base == 0)) return false;
    constexpr uint32_t limit = 0xFFFFFFFFu / 10, last_digit = 0xFFFFFFFFu % 10;
    bool overflow = false;
    unsigned digit;
    while ((digit = (unsigned)*++next - '0') <= 9) {
        if (value >= limit && (value > limit || digit > last_digit)) overflow = true;
        value = value * 10 + digit;
    }
    number.value = value;
    number.end = (const char *)next;
    number.overflow = overflow;
    return true;
}

}  // namespace quick_decimal
