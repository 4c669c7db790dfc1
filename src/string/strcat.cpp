// strcat: appends the source, NUL included, at the end of the destination.
#include <string.h>

extern "C" char *strcat(char *destination, const char *source) {
    strcpy(destination + strlen(destination), source);
    return destination;
}
