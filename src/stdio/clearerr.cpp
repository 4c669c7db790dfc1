#include <stdio.h>

extern "C" void clearerr(FILE *stream) {
    stream->at_eof = 0;
    stream->has_error = 0;
}
