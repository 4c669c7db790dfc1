// The floating scanner: optional white space and sign, digits with at most
// one decimal point, an optional exponent; the digits go into a decimal
// record (32 significant digits at most) that is converted once at the end.
#include "stdio/numbers/decimal_to_double.h"
#include "stdio/numbers/scan_results.h"
#include <ctype.h>

namespace {

constexpr char decimal_point = '.';
// Exponents beyond this reach no double; the accumulator stops growing
// past it so that it cannot wrap.
constexpr int32_t largest_exponent = 32767;
constexpr int32_t smallest_exponent = -32768;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The digits seen so far: significant ones in the record, the power of ten
// of the last one in `adjustment`.
struct Digits {
    char text[decimal_max_digits];
    int count = 0;
    int32_t adjustment = 0;

    void integer_digit(int c) {
        if (count < decimal_max_digits)
            text[count++] = (char)c;
        else
            adjustment++;
    }
    void fraction_digit(int c) {
        if (count >= decimal_max_digits) return;
        if (count > 0 || c != '0') text[count++] = (char)c;
        adjustment--;
    }
};

template <class Reader>
FloatingScan scan(Reader &reader, int32_t width) {
    FloatingScan result{};
    if (width < 1) return result;
    ScanField<Reader> field(reader, width);
    int32_t skipped = 0;
    while (field.c >= 0 && isspace(field.c)) {
        skipped++;
        field.c = reader.get();
    }
    bool negative = false;
    if (field.c == '+') {
        field.consume();
    } else if (field.c == '-') {
        negative = true;
        field.consume();
    }

    Digits digits;
    int32_t valid = 0;       // consumed characters up to the end of the longest number
    bool seen_digit = false;
    while (field.c >= 0 && is_digit(field.c)) {
        if (seen_digit || field.c != '0') digits.integer_digit(field.c);
        seen_digit = true;
        field.consume();
        valid = field.consumed;
    }
    if (field.c == decimal_point) {
        field.consume();
        if (seen_digit) valid = field.consumed;
        while (field.c >= 0 && is_digit(field.c)) {
            digits.fraction_digit(field.c);
            seen_digit = true;
            field.consume();
            valid = field.consumed;
        }
    }

    int32_t exponent_value = 0;
    bool complete = seen_digit;
    if (seen_digit && (field.c == 'e' || field.c == 'E')) {
        field.consume();
        bool exponent_negative = false;
        if (field.c == '+') {
            field.consume();
        } else if (field.c == '-') {
            exponent_negative = true;
            field.consume();
        }
        complete = false;
        while (field.c >= 0 && is_digit(field.c)) {
            if (exponent_value <= largest_exponent) exponent_value = exponent_value * 10 + (field.c - '0');
            field.consume();
            valid = field.consumed;
            complete = true;
        }
        if (exponent_negative) exponent_value = -exponent_value;
    }
    field.give_back_read_ahead();

    result.consumed = field.consumed + skipped;
    result.complete = complete;
    if (!seen_digit) return result;
    result.used = valid + skipped;
    // The exponent counts only when its digits belong to the number.
    if (!complete) exponent_value = 0;

    // Trailing zeros of the record go into the exponent.
    int32_t exponent = exponent_value + digits.adjustment;
    while (digits.count > 0 && digits.text[digits.count - 1] == '0') {
        digits.count--;
        exponent++;
    }
    double magnitude;
    if (digits.count == 0) {
        // Zero stays zero whatever its exponent says.
        magnitude = 0.0;
    } else if (exponent > largest_exponent || exponent < smallest_exponent ||
               exponent_value > largest_exponent || exponent_value < -largest_exponent) {
        result.overflow = true;
        magnitude = exponent < 0 ? 0.0 : __builtin_inf();
    } else {
        ConvertedValue converted = convert_decimal_digits(digits.text, digits.count, exponent);
        result.overflow = converted.overflowed;
        magnitude = converted.value;
    }
    // The sign goes on last, also onto a zero.
    result.value = negative ? -magnitude : magnitude;
    return result;
}

}  // namespace

FloatingScan scan_floating(StreamReader &reader, int32_t width) { return scan(reader, width); }
FloatingScan scan_floating(TextReader &reader, int32_t width) { return scan(reader, width); }
