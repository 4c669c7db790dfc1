/*
 * Returns the stream record's descriptor field; a record closed by close_stream reads 0.
 */
#include <stdio.h>

extern "C" int fileno(FILE *stream) { return stream->descriptor; }
