// Formatted output into a buffer of fixed size, for the library's own
// messages: what does not fit is cut, and the text is always terminated.
#pragma once
#include <stdarg.h>
#include <stddef.h>

// Returns the number of characters stored (at most capacity - 1).
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments);
int format_bounded(char *buffer, size_t capacity, const char *format, ...);
