// The text conversions: strings (plain or length-prefixed) and characters.
#include "stdio/printf/directive.h"

FieldText convert_string(const Directive &directive, const char *string) {
    if (string == nullptr) string = "(null)";
    if (directive.alternate_form) {
        // A length-prefixed string: its first byte is the length.
        uint32_t length = (unsigned char)string[0];
        if (directive.has_precision && (uint32_t)directive.precision < length) length = (uint32_t)directive.precision;
        return FieldText{string + 1, length, false};
    }
    // Never looks past the precision for the terminating NUL.
    uint32_t length = 0;
    if (directive.has_precision) {
        uint32_t limit = (uint32_t)directive.precision;
        while (length < limit && string[length]) length++;
    } else {
        while (string[length]) length++;
    }
    return FieldText{string, length, false};
}

FieldText convert_character(int value, WorkArea &area) {
    area.begin();
    area.prepend((char)value);
    return area.field();
}
