/*
 * Passes the variable arguments as a va_list to vfprintf and returns its result.
 */
#include <stdarg.h>
#include <stdio.h>

extern "C" int fprintf(FILE *stream, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = vfprintf(stream, format, arguments);
    va_end(arguments);
    return result;
}
