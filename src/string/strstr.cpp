// strstr: the first position of `text` where all of `pattern` matches, found
// by trying every position whose byte equals the pattern's first byte. An
// empty pattern matches at the start.
#include <string.h>

namespace {

// Whether `pattern` (without its NUL) is a prefix of `text`.
bool starts_with(const char *text, const char *pattern) {
    for (; *pattern != 0; text++, pattern++) {
        if (*text != *pattern) return false;
    }
    return true;
}

}  // namespace

extern "C" char *strstr(const char *text, const char *pattern) {
    if (*pattern == 0) return (char *)text;
    for (; *text != 0; text++) {
        if (*text == *pattern && starts_with(text, pattern)) return (char *)text;
    }
    return nullptr;
}
