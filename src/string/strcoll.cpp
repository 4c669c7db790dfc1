// strcoll: the C locale collates by byte value, as strcmp.
#include <string.h>

extern "C" int strcoll(const char *a, const char *b) { return strcmp(a, b); }
