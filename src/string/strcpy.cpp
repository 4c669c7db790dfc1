// strcpy: copies up to and including the NUL; returns the destination.
#include <string.h>

extern "C" char *strcpy(char *destination, const char *source) {
    char *to = destination;
    while ((*to++ = *source++) != 0) {
    }
    return destination;
}
