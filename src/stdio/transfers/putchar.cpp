// putchar: the inline path, as a function. (The parentheses keep the header's
// macro of the same name out of the definition.)
#include <stdio.h>

extern "C" int (putchar)(int c) { return __stdio_put_inline(c, stdout); }
