// mbtowc: the C locale's multibyte encoding is one byte per character with
// no shift state. The byte is widened as a signed value, so 80-FF become
// FF80-FFFF (and wctomb turns them back into the same bytes).
#include <stdlib.h>

extern "C" int mbtowc(wchar_t *wide, const char *bytes, size_t limit) {
    if (bytes == nullptr) return 0;  // no shift states
    if (limit == 0) return -1;
    if (wide != nullptr) *wide = (wchar_t)(signed char)*bytes;
    return *bytes != 0 ? 1 : 0;
}
