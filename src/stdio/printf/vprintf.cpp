/*
 * Formats to stdout by handing the va_list straight to vfprintf.
 */
#include <stdarg.h>
#include <stdio.h>

extern "C" int vprintf(const char *format, va_list arguments) { return vfprintf(stdout, format, arguments); }
