/*
 * fscanf: the formatted-input engine run over the given stream with the caller's arguments.
 */
#include "stdio/scanf/input_directive.h"

extern "C" int fscanf(FILE *stream, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = scan_formatted(stream, format, arguments);
    va_end(arguments);
    return result;
}
