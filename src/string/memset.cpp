// memset: fills with the low byte of `value` (see byte_fill.h).
#include "string/byte_fill.h"
#include <string.h>

extern "C" void *memset(void *destination, int value, size_t length) {
    byte_fill::fill((unsigned char *)destination, (unsigned char)value, length);
    return destination;
}
