// strchr: the first byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur. Whole aligned words,
// each tested for the byte and for the end at once.
#include "string/byte_words.h"
#include <string.h>

extern "C" char *strchr(const char *text, int value) {
    const unsigned char *found = byte_words::find_byte_or_end(text, (unsigned char)value);
    return *found == (unsigned char)value ? (char *)found : nullptr;
}
