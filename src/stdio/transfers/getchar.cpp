// getchar: the inline path, as a function. (The parentheses keep the header's
// macro of the same name out of the definition.)
#include <stdio.h>

extern "C" int (getchar)(void) { return __stdio_get_inline(stdin); }
