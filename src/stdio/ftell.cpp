// ftell: the low 32 bits of the 64-bit position (-1 stays -1).
#include <stdio.h>

extern "C" long ftell(FILE *stream) { return (long)_ftell(stream); }
