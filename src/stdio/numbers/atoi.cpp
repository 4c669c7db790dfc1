// atoi and atol: strtol in base 10, range error included.
#include "stdio/numbers/signed32.h"
#include <stdlib.h>

extern "C" int atoi(const char *text) { return (int)signed32::parse(text, nullptr, 10); }
extern "C" long atol(const char *text) { return signed32::parse(text, nullptr, 10); }
