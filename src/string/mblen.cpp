// mblen: the length of the multibyte character at the bytes: 0 for NUL, 1
// for any other byte, -1 when no byte may be read.
#include <stdlib.h>

extern "C" int mblen(const char *bytes, size_t limit) { return mbtowc(nullptr, bytes, limit); }
