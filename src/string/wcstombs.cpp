// wcstombs: stores the low byte of each wide character, at most `limit`
// bytes, and stops after storing a zero byte, so a wide character whose low
// byte is zero (0x0100) ends the string there. The result counts the
// non-zero bytes stored; no character is ever reported as invalid.
//
// A null destination asks only for the length: the number of characters
// before the first with a zero low byte, whatever the limit.
#include <stdlib.h>

extern "C" size_t wcstombs(char *destination, const wchar_t *source, size_t limit) {
    if (destination == nullptr) {
        size_t length = 0;
        while ((char)source[length] != 0) length++;
        return length;
    }
    for (size_t index = 0; index < limit; index++) {
        destination[index] = (char)source[index];
        if (destination[index] == 0) return index;
    }
    return limit;
}
