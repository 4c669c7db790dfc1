// atoi and atol: strtol in base 10, range error included.
#include <stdlib.h>

extern "C" int atoi(const char *text) { return (int)strtol(text, nullptr, 10); }
extern "C" long atol(const char *text) { return strtol(text, nullptr, 10); }
