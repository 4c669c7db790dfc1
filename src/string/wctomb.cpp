// wctomb: stores the low byte of the wide character; always one byte, never
// an error (there are no shift states, so a null destination gives 0).
#include <stdlib.h>

extern "C" int wctomb(char *bytes, wchar_t wide) {
    if (bytes == nullptr) return 0;
    *bytes = (char)wide;
    return 1;
}
