// Parsing of one input directive: suppression, width, size letter,
// conversion, and for %s and %[ the set of bytes the field may hold.
#include "stdio/scanf/input_directive.h"

namespace {

void add_member(InputDirective *directive, unsigned c) { directive->set[c >> 3] |= (uint8_t)(1u << (c & 7)); }

void fill_set(InputDirective *directive, uint8_t value) {
    for (uint8_t &byte : directive->set) byte = value;
}

// Every byte but the white-space controls 09-0D and the space; NUL included.
void set_for_string(InputDirective *directive) {
    fill_set(directive, 0xFF);
    for (unsigned c = 0x09; c <= 0x0D; c++) directive->set[c >> 3] &= (uint8_t)~(1u << (c & 7));
    directive->set[0x20 >> 3] &= (uint8_t)~(1u << (0x20 & 7));
}

// The scanset after '['; returns the position after its closing ']', or
// null when the format ends first.
const char *parse_scanset(const unsigned char *format, InputDirective *directive) {
    fill_set(directive, 0);
    bool negated = false;
    if (*format == '^') {
        negated = true;
        format++;
    }
    if (*format == ']') add_member(directive, *format++);
    for (;;) {
        unsigned first = *format;
        if (first == 0) return nullptr;
        if (first == ']') break;
        unsigned last = format[1] == '-' ? format[2] : 0;
        if (last != 0 && last != ']') {
            // A range; an empty one when the second byte is the smaller.
            for (unsigned c = first; c <= last; c++) add_member(directive, c);
            format += 3;
        } else {
            add_member(directive, first);
            format++;
        }
    }
    if (negated)
        for (uint8_t &byte : directive->set) byte = (uint8_t)~byte;
    return (const char *)format + 1;
}

}  // namespace

const char *parse_input_directive(const char *format, InputDirective *directive) {
    directive->suppress = false;
    directive->width_given = false;
    directive->size = size_default;
    directive->width = unlimited_field;
    directive->conversion = invalid_conversion;
    const unsigned char *next = (const unsigned char *)format;

    if (*next == '%') {
        directive->conversion = '%';
        return (const char *)next + 1;
    }
    if (*next == '*') {
        directive->suppress = true;
        next++;
    }
    if (*next >= '0' && *next <= '9') {
        // Widths past the largest int mean no limit rather than wrapping.
        int64_t width = 0;
        while (*next >= '0' && *next <= '9') {
            if (width <= unlimited_field) width = width * 10 + (*next - '0');
            next++;
        }
        directive->width_given = true;
        directive->width = width > unlimited_field ? unlimited_field : (int32_t)width;
        if (width == 0) return (const char *)next;
    }
    if (*next == 'h') {
        directive->size = size_short;
        next++;
    } else if (*next == 'l') {
        directive->size = size_long;
        next++;
    } else if (*next == 'L') {
        directive->size = size_long_long;
        next++;
    }

    unsigned char conversion = *next;
    if (conversion == 0) return (const char *)next;
    next++;
    switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'n':
        directive->conversion = conversion;
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        if (directive->size == size_short) break;
        if (directive->size == size_long) directive->size = size_double;
        if (directive->size == size_long_long) directive->size = size_long_double;
        directive->conversion = conversion;
        break;
    case 'p':
        directive->conversion = 'x';
        directive->size = size_long;
        break;
    case 'c':
        if (directive->size == size_default) directive->conversion = 'c';
        break;
    case 's':
        if (directive->size != size_default) break;
        directive->conversion = 's';
        set_for_string(directive);
        break;
    case '[': {
        const char *after = parse_scanset(next, directive);
        if (!after) {
            // Unterminated: invalid, and the parser stops at the format's end.
            while (*next) next++;
            return (const char *)next;
        }
        directive->conversion = '[';
        return after;
    }
    default:
        break;
    }
    return (const char *)next;
}
