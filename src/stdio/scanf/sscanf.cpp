// sscanf: the engine over a reading string stream on the caller's text, in
// a stream record of its own on the stack.
#include "stdio/scanf/input_directive.h"
#include "stdio/stream.h"
#include <string.h>

extern "C" int sscanf(const char *text, const char *format, ...) {
    FILE stream;
    open_string_stream(&stream, (void *)text, (uint32_t)strlen(text), direction_reading);
    va_list arguments;
    va_start(arguments, format);
    int result = scan_formatted(&stream, format, arguments);
    va_end(arguments);
    return result;
}
