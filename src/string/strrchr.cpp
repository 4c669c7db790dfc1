// strrchr: the last byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur.
#include <string.h>

extern "C" char *strrchr(const char *text, int value) {
    char wanted = (char)value;
    const char *last = nullptr;
    for (;; text++) {
        if (*text == wanted) last = text;
        if (*text == 0) return (char *)last;
    }
}
