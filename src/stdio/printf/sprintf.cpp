/*
 * Formats into s through vsprintf, so s needs room for the whole text.
 */
#include <stdarg.h>
#include <stdio.h>

extern "C" int sprintf(char *s, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = vsprintf(s, format, arguments);
    va_end(arguments);
    return result;
}
