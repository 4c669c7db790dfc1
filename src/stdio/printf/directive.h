// The pieces of the formatted-output engine: a directive parsed into its
// record, converted into text in the work area, then padded and written.
#pragma once
#include "stdio/stream.h"
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

// Every converted field is built backwards from the end of this area; a
// field never takes more than all of it.
constexpr int work_area_size = 512;
// The longest width, and the limit the conversions check their texts
// against.
constexpr int32_t field_limit = 509;

enum Justification : uint8_t { justify_left = 0, justify_right = 1, justify_zero_fill = 2 };
enum SignOption : uint8_t { sign_none = 0, sign_plus = 1, sign_space = 2 };
// The sizes of the directive record; hh (a char argument) has one of its
// own beyond them. z and t (32-bit here) read as l, j (64-bit) as ll.
enum ArgumentSize : uint8_t {
    size_default = 0,
    size_short = 1,
    size_long = 2,
    size_long_long = 3,
    size_long_double = 4,
    size_char = 5,
};

constexpr uint8_t invalid_conversion = 0xFF;

struct Directive {
    uint8_t justification;
    uint8_t sign_option;
    uint8_t has_precision;
    uint8_t alternate_form;
    uint8_t size;
    uint8_t conversion;  // invalid_conversion for a directive that is not one
    int32_t width;
    int32_t precision;
};

// The variadic arguments, passed by reference between the pieces.
struct Arguments {
    va_list list;
};

// Parses the directive after its '%' into directive, taking '*' arguments;
// returns where the format continues. A literal percent ("%%") gives the
// conversion '%'.
const char *parse_directive(const char *format, Arguments &arguments, Directive &directive);

// A converted field: its text (inside the work area, or not, for strings and
// the fixed texts), or failed when a limit was passed.
struct FieldText {
    const char *text;
    uint32_t length;
    bool failed;
};

// The end of the work area, where every field is built from backwards.
class WorkArea {
public:
    // Starts a new field.
    void begin() {
        cursor = bytes + work_area_size;
        overflowed = false;
    }
    void prepend(char c) {
        if (cursor == bytes) {
            overflowed = true;
            return;
        }
        *--cursor = c;
    }
    void prepend_repeated(char c, int32_t count) {
        for (; count > 0; count--) prepend(c);
    }
    uint32_t length() const { return (uint32_t)(bytes + work_area_size - cursor); }
    FieldText field() const { return FieldText{cursor, length(), overflowed}; }

private:
    char bytes[work_area_size];
    char *cursor;
    bool overflowed;
};

FieldText convert_integer(const Directive &directive, Arguments &arguments, WorkArea &area);
FieldText convert_floating(const Directive &directive, double value, WorkArea &area);
FieldText convert_string(const Directive &directive, const char *string);
FieldText convert_character(int value, WorkArea &area);

// Writes the field padded to the directive's width; false on an output
// failure.
bool pad_and_write(FILE *stream, const Directive &directive, FieldText field);
// Writes text through the block write; false when not all of it reached
// the stream.
bool write_text_through_block(FILE *stream, const char *text, uint32_t length);

// The same, with the common case first (see put_into_window).
inline bool write_text(FILE *stream, const char *text, uint32_t length) {
    return length == 0 || put_into_window(stream, text, length) || write_text_through_block(stream, text, length);
}
