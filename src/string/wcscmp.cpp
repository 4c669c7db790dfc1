// wcscmp: compares wide strings by the unsigned values of their characters.
#include <wchar.h>

extern "C" int wcscmp(const wchar_t *a, const wchar_t *b) {
    while (*a == *b && *a != 0) {
        a++;
        b++;
    }
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}
