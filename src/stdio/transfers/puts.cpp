// puts: the string and a newline on the standard output.
#include <stdio.h>

extern "C" int puts(const char *s) {
    if (fputs(s, stdout) == EOF) return EOF;
    if (__stdio_put_inline('\n', stdout) == EOF) return EOF;
    return 0;
}
