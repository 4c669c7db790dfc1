// One parsed % directive of formatted input, and the engine that runs a
// format over a stream.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

enum InputSize : uint8_t {
    size_default = 0,
    size_short = 1,       // h
    size_long = 2,        // l
    size_long_long = 3,   // L on integers
    size_double = 4,      // l on floating conversions
    size_long_double = 5, // L on floating conversions
};

constexpr uint8_t invalid_conversion = 0xFF;
constexpr int32_t unlimited_field = 0x7FFFFFFF;

struct InputDirective {
    bool suppress;
    bool width_given;
    uint8_t size;
    uint8_t conversion;
    int32_t width;
    uint8_t set[32];   // bit c % 8 of byte c / 8 for each member byte c

    bool has(int c) const { return set[c >> 3] & (1u << (c & 7)); }
};

// Parses the directive whose text starts just after the '%'; returns the
// format position after it. An invalid directive has conversion 0xFF and
// never takes the parser past the format's end.
const char *parse_input_directive(const char *format, InputDirective *directive);

// The engine: the number of assignments, or EOF when the stream ended or
// failed before any conversion completed.
int scan_formatted(FILE *stream, const char *format, va_list arguments);
