// getc: the inline path, as a function. (The parentheses keep the header's
// macro of the same name out of the definition.)
#include <stdio.h>

extern "C" int (getc)(FILE *stream) { return __stdio_get_inline(stream); }
