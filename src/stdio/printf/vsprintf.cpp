// vsprintf: formatted output into memory, through a string stream whose
// window has no end. The destination must have room for the whole text.
#include "stdio/stream.h"
#include <stdarg.h>

extern "C" int vsprintf(char *s, const char *format, va_list arguments) {
    FILE stream;
    open_string_stream(&stream, s, unbounded_size, direction_writing);
    int result = vfprintf(&stream, format, arguments);
    if (result >= 0) s[result] = 0;
    return result;
}
