#include "stdio/printf/format_bounded.h"
#include "stdio/stream.h"

int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments) {
    if (capacity == 0) return 0;
    FILE stream;
    open_string_stream(&stream, buffer, (uint32_t)(capacity - 1), direction_writing);
    vfprintf(&stream, format, arguments);
    // A full bounded string stream stops taking bytes; its window never moves
    // back, so what it holds runs from the buffer's start to the next byte.
    size_t stored = (size_t)(stream.buf_next - (unsigned char *)buffer);
    if (stored > capacity - 1) stored = capacity - 1;
    buffer[stored] = 0;
    return (int)stored;
}

int format_bounded(char *buffer, size_t capacity, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int stored = format_bounded(buffer, capacity, format, arguments);
    va_end(arguments);
    return stored;
}
