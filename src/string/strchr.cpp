// strchr: the first byte equal to the low byte of `value`; for 0 that is the
// terminating NUL. Null when the byte does not occur.
#include <string.h>

extern "C" char *strchr(const char *text, int value) {
    char wanted = (char)value;
    for (;; text++) {
        if (*text == wanted) return (char *)text;
        if (*text == 0) return nullptr;
    }
}
