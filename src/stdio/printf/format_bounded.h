// Formatted output into memory of a fixed size: what does not fit is cut,
// and the text is always terminated when there is room for anything.
#pragma once
#include <stdarg.h>
#include <stddef.h>

// The length of the whole text (what vsnprintf returns), or -1 on an output
// failure; at most size - 1 characters and a NUL are stored.
int format_counted(char *memory, size_t size, const char *format, va_list arguments);
// For the library's own messages: the number of characters stored (at most
// capacity - 1).
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments);
int format_bounded(char *buffer, size_t capacity, const char *format, ...);
