// Parsing one '%' directive into its record: flags, width,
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

const char *parse_flags(const char *format, Directive &directive) {
    for (;; format++) {
        switch (*format) {
        case '-':
            directive.justification = justify_left;
            break;
        case '+':
            directive.sign_option = sign_plus;
            break;
        case ' ':
            if (directive.sign_option != sign_plus) directive.sign_option = sign_space;
            break;
        case '#':
            directive.alternate_form = 1;
            break;
        case '0':
            if (directive.justification != justify_left) directive.justification = justify_zero_fill;
            break;
        default:
            return format;
        }
    }
}

// The checks and defaults of each conversion character.
void settle_conversion(char conversion, Directive &directive) {
    directive.conversion = (uint8_t)conversion;
    switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        if (directive.size == size_long_double) directive.size = size_long_long;
        if (!directive.has_precision) {
            directive.precision = 1;
        } else if (directive.justification == justify_zero_fill) {
            directive.justification = justify_right;
        }
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        if ((conversion == 'g' || conversion == 'G') && directive.has_precision && directive.precision == 0)
            directive.precision = 1;
        // A double takes l or L; the integer sizes make no sense here.
        if (directive.size == size_short || directive.size == size_char || directive.size == size_long_long)
            directive.conversion = invalid_conversion;
        if (!directive.has_precision) directive.precision = 6;
        break;
    case 'p':
        // 0x and eight lower-case hex digits.
        directive.conversion = 'x';
        directive.size = size_long;
        directive.alternate_form = 1;
        directive.has_precision = 1;
        directive.precision = 8;
        if (directive.justification == justify_zero_fill) directive.justification = justify_right;
        break;
    case 'c':
        if (directive.has_precision || directive.size != size_default) directive.conversion = invalid_conversion;
        break;
    case 's':
        if (directive.size != size_default) directive.conversion = invalid_conversion;
        break;
    case 'n':
        if (directive.size == size_long_double) directive.size = size_long_long;
        break;
    default:
        directive.conversion = invalid_conversion;
        break;
    }
}

// The size letters: h, l and L, and the standard's hh, ll, j, z and t.
const char *parse_size(const char *format, Directive &directive) {
    switch (*format) {
    case 'h':
        if (format[1] == 'h') {
            directive.size = size_char;
            return format + 2;
        }
        directive.size = size_short;
        return format + 1;
    case 'l':
        if (format[1] == 'l') {
            directive.size = size_long_long;
            return format + 2;
        }
        directive.size = size_long;
        return format + 1;
    case 'L':
        directive.size = size_long_double;
        return format + 1;
    case 'j':
        directive.size = size_long_long;
        return format + 1;
    case 'z':
    case 't':
        directive.size = size_long;
        return format + 1;
    default:
        return format;
    }
}

}  // namespace

const char *parse_directive(const char *format, Arguments &arguments, Directive &directive) {
    directive = Directive{justify_right, sign_none, 0, 0, size_default, 0, 0, 0};
    if (*format == '%') {
        directive.conversion = '%';
        return format + 1;
    }

    format = parse_flags(format, directive);

    if (*format == '*') {
        int32_t width = va_arg(arguments.list, int32_t);
        if (width < 0) {
            directive.justification = justify_left;
            // The most negative int has no positive counterpart: too wide.
            width = width == INT32_MIN ? field_limit + 1 : -width;
        }
        directive.width = width;
        format++;
    } else {
        format = parse_number(format, directive.width);
    }
    if (directive.width > field_limit) {
        directive.conversion = invalid_conversion;
        return format;
    }

    if (*format == '.') {
        format++;
        directive.has_precision = 1;
        if (*format == '*') {
            int32_t precision = va_arg(arguments.list, int32_t);
            if (precision < 0)
                directive.has_precision = 0;
            else
                directive.precision = precision;
            format++;
        } else {
            format = parse_number(format, directive.precision);
        }
    }

    format = parse_size(format, directive);

    // The end of the format is no conversion character, and is not passed.
    if (*format == 0) {
        directive.conversion = invalid_conversion;
        return format;
    }
    settle_conversion(*format, directive);
    return format + 1;
}
