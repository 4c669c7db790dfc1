#include <stdio.h>

extern "C" int fputs(const char *s, FILE *stream) {
    for (; *s; s++) {
        if (__stdio_put_inline((unsigned char)*s, stream) == EOF) return EOF;
    }
    return 0;
}
