// stpcpy: copies up to and including the NUL; returns the address of the NUL
// written into the destination, where a further append would start.
#include "string/byte_words.h"
#include <string.h>

extern "C" char *stpcpy(char *destination, const char *source) {
    return byte_words::copy_string(destination, source);
}
