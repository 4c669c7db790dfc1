// mbstowcs: widens each byte as a signed value, at most `limit` elements,
// and stops after storing the terminating zero. The result counts the
// non-zero characters stored.
//
// A null destination asks only for the length: the number of characters
// before the terminator, whatever the limit. (Storing through it would fault.)
#include <stdlib.h>

extern "C" size_t mbstowcs(wchar_t *destination, const char *source, size_t limit) {
    if (destination == nullptr) {
        size_t length = 0;
        while (source[length] != 0) length++;
        return length;
    }
    for (size_t index = 0; index < limit; index++) {
        destination[index] = (wchar_t)(signed char)source[index];
        if (source[index] == 0) return index;
    }
    return limit;
}
