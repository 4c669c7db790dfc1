// fsetpos: back to a position that fgetpos gave.
#include "support/posix_edge.h"
#include <status.h>
#include <stdio.h>

extern "C" int fsetpos(FILE *stream, const fpos_t *position) {
    if (position == nullptr) return posix_edge::fail_with(ERR_POSIX_FPOS);
    return _fseek(stream, *position, SEEK_SET);
}
