/*
 * Returns the stream record's end-of-file flag as stored, without holding the stream.
 */
#include <stdio.h>

extern "C" int feof(FILE *stream) { return stream->at_eof; }
