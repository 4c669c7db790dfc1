// fgetpos: the 64-bit position into *position; 1 when it cannot be told.
#include <stdio.h>

extern "C" int fgetpos(FILE *stream, fpos_t *position) {
    if (position == nullptr) return 1;
    *position = _ftell(stream);
    return *position == -1 ? 1 : 0;
}
