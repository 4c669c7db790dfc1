/*
 * Formats to stdout by passing the arguments as a va_list to vfprintf.
 */
#include <stdarg.h>
#include <stdio.h>

extern "C" int printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = vfprintf(stdout, format, arguments);
    va_end(arguments);
    return result;
}
