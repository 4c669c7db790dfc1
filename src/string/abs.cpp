#include <stdlib.h>

// The negation is done in unsigned arithmetic: the most negative int has no
// positive counterpart and comes back unchanged instead of overflowing.
extern "C" int abs(int value) {
    unsigned int magnitude = (unsigned int)value;
    if (value < 0) magnitude = 0u - magnitude;
    return (int)magnitude;
}
