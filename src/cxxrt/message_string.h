// The few operations of the reference-counted message string that the
// exception classes need. All memory comes from operator new and goes back
// through operator delete.
#pragma once
#include <exception>
#include <stdint.h>

namespace message {

// A new string holding a copy of `text`.
__message_string *from_text(const char *text);
// The same, but never calling the new handler nor throwing: null when the
// memory is not there (for bad_alloc, built when memory has run out).
__message_string *from_text_quietly(const char *text);
// A new string of `length` characters of `source` from `position` on,
// sharing the source's representation when it takes all of it; a position
// past the end throws out_of_range.
__message_string *from_string(const __message_string &source, uint32_t position, uint32_t length);
uint32_t length(const __message_string *string);
// The NUL-terminated text, kept in the string's cached buffer.
const char *text(__message_string *string);
// Destroys the string and releases its memory.
void destroy(__message_string *string);

constexpr uint32_t kWholeLength = 0xFFFFFFFF;

}  // namespace message
