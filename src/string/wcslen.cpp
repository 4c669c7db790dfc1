// wcslen: the number of wide characters before the terminating zero.
#include <wchar.h>

extern "C" size_t wcslen(const wchar_t *text) {
    const wchar_t *end = text;
    while (*end != 0) end++;
    return (size_t)(end - text);
}
