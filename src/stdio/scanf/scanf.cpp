/*
 * scanf: the same engine run over standard input.
 */
#include "stdio/scanf/input_directive.h"

extern "C" int scanf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = scan_formatted(stdin, format, arguments);
    va_end(arguments);
    return result;
}
