/*
 * Returns the stream record's error flag as stored, without holding the stream.
 */
#include <stdio.h>

extern "C" int ferror(FILE *stream) { return stream->has_error; }
