// strcpy: copies up to and including the NUL; returns the destination.
// Whole source words at a time (see byte_words.h).
#include "string/byte_words.h"
#include <string.h>

extern "C" char *strcpy(char *destination, const char *source) {
    byte_words::copy_string(destination, source);
    return destination;
}
