// strchr: the first byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur. Aligned chunks of
// sixteen bytes, each tested for the byte and for the end at once.
#include "string/byte_vectors.h"
#include <string.h>

using namespace byte_vectors;

extern "C" char *strchr(const char *text, int value) {
    const unsigned char *found = find_byte_or_end(text, (unsigned char)value);
    return *found == (unsigned char)value ? (char *)found : nullptr;
}
