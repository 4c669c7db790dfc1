/*
 * Clears the stream's end-of-file and error flags while a HeldStream holds it.
 */
#include "stdio/stream_lock.h"

extern "C" void clearerr(FILE *stream) {
    HeldStream held(stream);
    stream->at_eof = 0;
    stream->has_error = 0;
}
