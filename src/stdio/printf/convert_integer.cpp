// Integer rendering: one rule for 32-bit and 64-bit values, built from the
// least significant digit up at the end of the work area.
#include "stdio/printf/directive.h"

namespace {

// Keeps the sign apart from the magnitude, so the digit loops only ever see an unsigned value.
struct IntegerValue {
    uint64_t magnitude;
    bool negative;
};

// Reads one argument at the directive's size: ll takes 64 bits, everything else 32 bits narrowed
// afterwards. For d and i, h and hh sign-extend the low bits, so %hhd of 0xFF is -1 with magnitude
// 1; other conversions mask instead, so %hhu of 0x1FF is 255.
IntegerValue fetch_integer(const Directive &directive, Arguments &arguments) {
    bool is_signed = directive.conversion == 'd' || directive.conversion == 'i';
    if (directive.size == size_long_long) {
        uint64_t raw = va_arg(arguments.list, uint64_t);
        // Negating in unsigned arithmetic also gives INT64_MIN its magnitude of 2^63.
        if (is_signed && (int64_t)raw < 0) return IntegerValue{0 - raw, true};
        return IntegerValue{raw, false};
    }
    uint32_t raw = va_arg(arguments.list, uint32_t);
    if (is_signed) {
        int32_t value = (int32_t)raw;
        if (directive.size == size_short) value = (int16_t)raw;
        if (directive.size == size_char) value = (int8_t)raw;
        if (value < 0) return IntegerValue{0 - (uint64_t)(int64_t)value, true};
        return IntegerValue{(uint64_t)value, false};
    }
    if (directive.size == size_short) raw &= 0xFFFF;
    if (directive.size == size_char) raw &= 0xFF;
    return IntegerValue{raw, false};
}

uint32_t base_of(uint8_t conversion) {
    if (conversion == 'o') return 8;
    if (conversion == 'x' || conversion == 'X') return 16;
    return 10;
}

// Digits from the least significant up; zero gives one digit. Each base
// has a loop of its own, so that the division is by a constant (a multiply
// for 10, a shift for 8 and 16) rather than a divide instruction.
void prepend_decimal(WorkArea &area, uint64_t magnitude) {
    // 64-bit division only while the value needs it.
    while (magnitude > 0xFFFFFFFFu) {
        area.prepend((char)('0' + magnitude % 10));
        magnitude /= 10;
    }
    uint32_t small = (uint32_t)magnitude;
    // The remainder comes from a multiply and subtract that reuse the quotient.
    do {
        uint32_t quotient = small / 10;
        area.prepend((char)('0' + (small - quotient * 10)));
        small = quotient;
    } while (small != 0);
}

void prepend_power_of_two(WorkArea &area, uint64_t magnitude, uint32_t shift, const char *symbols) {
    // Shift 4 gives mask 15 for hex, and shift 3 gives mask 7 for octal.
    uint64_t mask = (1u << shift) - 1;
    do {
        area.prepend(symbols[magnitude & mask]);
        magnitude >>= shift;
    } while (magnitude != 0);
}

void prepend_digits(WorkArea &area, uint64_t magnitude, uint32_t base, bool upper_case) {
    if (base == 10) return prepend_decimal(area, magnitude);
    const char *symbols = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
    prepend_power_of_two(area, magnitude, base == 16 ? 4 : 3, symbols);
}

}  // namespace

FieldText convert_integer(const Directive &directive, Arguments &arguments, WorkArea &area) {
    area.begin();
    IntegerValue value = fetch_integer(directive, arguments);
    uint8_t conversion = directive.conversion;
    bool octal = conversion == 'o';
    bool hex = conversion == 'x' || conversion == 'X';
    bool alternate = directive.alternate_form;
    int32_t precision = directive.precision;

    // Zero at precision 0 has no digits, so %.0d of 0 is an empty field that padding may still
    // widen; only %#o keeps its single '0'.
    if (value.magnitude == 0 && precision == 0 && !(octal && alternate)) return area.field();

    uint8_t sign_option = (conversion == 'd' || conversion == 'i') ? directive.sign_option : (uint8_t)sign_none;
    prepend_digits(area, value.magnitude, base_of(conversion), conversion == 'X');
    if (octal && alternate && area.field().text[0] != '0') area.prepend('0');

    // Zero fill turns the width into a precision, less room for the sign and 0x: %08d of -42 gives
    // precision 7, digits padded to 0000042, then -0000042.
    if (directive.justification == justify_zero_fill) {
        precision = directive.width;
        if (value.negative || sign_option != sign_none) precision -= 1;
        if (hex && alternate) precision -= 2;
    }
    // A failed field ends vfprintf, which writes the rest of the format from this '%' as it
    // stands.
    if ((int64_t)area.length() + precision > field_limit) return FieldText{nullptr, 0, true};
    area.prepend_repeated('0', precision - (int32_t)area.length());

    // The prefix goes on after the zeros, so they sit between 0x and the digits: %#06x of 31 gives
    // 001f, then 0x001f.
    if (hex && alternate) {
        area.prepend((char)conversion);
        area.prepend('0');
    }
    if (value.negative)
        area.prepend('-');
    else if (sign_option == sign_plus)
        area.prepend('+');
    else if (sign_option == sign_space)
        area.prepend(' ');
    return area.field();
}
