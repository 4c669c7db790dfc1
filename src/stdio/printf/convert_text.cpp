// The text conversions: strings (plain or length-prefixed) and characters.
#include "stdio/printf/directive.h"

namespace {

// What a null pointer prints as, plain and length-prefixed: the prefixed
// form carries its own count, so the length is never read from the text.
const char null_text[] = "(null)";
const char null_counted_text[] = "\x06(null)";
static_assert(sizeof null_counted_text - 2 == sizeof null_text - 1);

}  // namespace

FieldText convert_string(const Directive &directive, const char *string) {
    if (string == nullptr) string = directive.alternate_form ? null_counted_text : null_text;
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
