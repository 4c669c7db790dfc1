// strtok: splits a string into tokens separated by runs of delimiter bytes,
// overwriting each delimiter that ends a token with NUL. The position where
// the next scan starts is one pointer for the whole team, without a lock,
// so concurrent tokenising from several threads interferes. When the end of
// a string is reached the position becomes a constant empty string, so a
// scan that continues past the end keeps returning null (as does a first
// call with a null string).
#include "string/byte_set.h"
#include <string.h>

namespace {

const char end_of_text[] = "";
// Never written through while it points at end_of_text: an empty string
// holds no delimiter to overwrite.
char *next_scan = const_cast<char *>(end_of_text);

}  // namespace

extern "C" char *strtok(char *text, const char *delimiters) {
    if (text != nullptr) next_scan = text;
    ByteSet separators(delimiters);

    // Skip the delimiters before the token.
    unsigned char *scan = (unsigned char *)next_scan;
    while (separators.contains(*scan)) scan++;
    if (*scan == 0) {
        next_scan = const_cast<char *>(end_of_text);
        return nullptr;
    }

    // The token runs to the next delimiter or the end of the string.
    char *token = (char *)scan;
    while (*scan != 0 && !separators.contains(*scan)) scan++;
    if (*scan == 0) {
        next_scan = const_cast<char *>(end_of_text);
    } else {
        *scan = 0;
        next_scan = (char *)scan + 1;
    }
    return token;
}
