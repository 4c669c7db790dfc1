// Parsing one '%' directive into its conversion spec: flags, width,
// precision, size, conversion character, and the checks that make a
// directive invalid.
#include "stdio/printf/directive.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number; stops growing past any limit the caller checks, so a
// long run of digits cannot overflow.
const char *parse_number(const char *format, int32_t &number) {
    number = 0;
    while (is_digit(*format)) {
        if (number <= 100000000) number = number * 10 + (*format - '0');
        format++;
    }
    return format;
}

const char *parse_flags(const char *format, ConversionSpec &spec) {
    for (;; format++) {
        switch (*format) {
        case '-':
            spec.justification = justify_left;
            break;
        case '+':
            spec.sign_option = sign_plus;
            break;
        case ' ':
            if (spec.sign_option != sign_plus) spec.sign_option = sign_space;
            break;
        case '#':
            spec.alternate_form = 1;
            break;
        case '0':
            if (spec.justification != justify_left) spec.justification = justify_zero_fill;
            break;
        default:
            return format;
        }
    }
}

// The checks and defaults of each conversion character.
void settle_conversion(char conversion, ConversionSpec &spec) {
    spec.conversion = (uint8_t)conversion;
    switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        if (spec.size == size_long_double) spec.size = size_long_long;
        if (!spec.has_precision) {
            spec.precision = 1;
        } else if (spec.justification == justify_zero_fill) {
            spec.justification = justify_right;
        }
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        if ((conversion == 'g' || conversion == 'G') && spec.has_precision && spec.precision == 0)
            spec.precision = 1;
        if (spec.size == size_short) spec.conversion = invalid_conversion;
        if (!spec.has_precision) spec.precision = 6;
        break;
    case 'p':
        // 0x and eight lower-case hex digits.
        spec.conversion = 'x';
        spec.size = size_long;
        spec.alternate_form = 1;
        spec.has_precision = 1;
        spec.precision = 8;
        if (spec.justification == justify_zero_fill) spec.justification = justify_right;
        break;
    case 'c':
        if (spec.has_precision || spec.size != size_default) spec.conversion = invalid_conversion;
        break;
    case 's':
        if (spec.size != size_default) spec.conversion = invalid_conversion;
        break;
    case 'n':
        if (spec.size == size_long_double) spec.size = size_long_long;
        break;
    default:
        spec.conversion = invalid_conversion;
        break;
    }
}

}  // namespace

const char *parse_directive(const char *format, Arguments &arguments, ConversionSpec &spec) {
    spec = ConversionSpec{justify_right, sign_none, 0, 0, size_default, 0, 0, 0};
    if (*format == '%') {
        spec.conversion = '%';
        return format + 1;
    }

    format = parse_flags(format, spec);

    if (*format == '*') {
        int32_t width = va_arg(arguments.list, int32_t);
        if (width < 0) {
            spec.justification = justify_left;
            // The most negative int has no positive counterpart: too wide.
            width = width == INT32_MIN ? field_limit + 1 : -width;
        }
        spec.width = width;
        format++;
    } else {
        format = parse_number(format, spec.width);
    }
    if (spec.width > field_limit) {
        spec.conversion = invalid_conversion;
        return format;
    }

    if (*format == '.') {
        format++;
        spec.has_precision = 1;
        if (*format == '*') {
            int32_t precision = va_arg(arguments.list, int32_t);
            if (precision < 0)
                spec.has_precision = 0;
            else
                spec.precision = precision;
            format++;
        } else {
            format = parse_number(format, spec.precision);
        }
    }

    if (*format == 'h') {
        spec.size = size_short;
        format++;
    } else if (*format == 'l') {
        spec.size = size_long;
        format++;
    } else if (*format == 'L') {
        spec.size = size_long_double;
        format++;
    }

    // The end of the format is no conversion character, and is not passed.
    if (*format == 0) {
        spec.conversion = invalid_conversion;
        return format;
    }
    settle_conversion(*format, spec);
    return format + 1;
}
