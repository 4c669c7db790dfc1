// bsearch: binary search of an array sorted ascending by compare, which is
// called as compare(key, element). Element 0 is tried first, so a key below
// the whole array costs one comparison.
#include <stdlib.h>

extern "C" void *bsearch(const void *key, const void *base, size_t count, size_t size,
                         int (*compare)(const void *, const void *)) {
    if (key == nullptr || base == nullptr || count == 0 || size == 0 || compare == nullptr) return nullptr;
    const unsigned char *elements = (const unsigned char *)base;

    int order = compare(key, elements);
    if (order == 0) return (void *)elements;
    if (order < 0) return nullptr;

    size_t low = 1, high = count - 1;
    while (low <= high) {
        // Same midpoint as (low + high) / 2, without the sum wrapping.
        size_t middle = low + (high - low) / 2;
        const unsigned char *element = elements + middle * size;
        order = compare(key, element);
        if (order == 0) return (void *)element;
        if (order < 0)
            high = middle - 1;  // middle >= 1, so this never wraps
        else
            low = middle + 1;
    }
    return nullptr;
}
