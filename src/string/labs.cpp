#include <stdlib.h>

// The negation is done in unsigned arithmetic: the most negative long has no
// positive counterpart and comes back unchanged instead of overflowing.
extern "C" long labs(long value) {
    unsigned long magnitude = (unsigned long)value;
    if (value < 0) magnitude = 0ul - magnitude;
    return (long)magnitude;
}
