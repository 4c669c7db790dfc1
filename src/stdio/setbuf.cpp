/*
 * setbuf: a buffer means full buffering at the default size, and null means unbuffered.
 */
#include "stdio/stream.h"

extern "C" void setbuf(FILE *stream, char *buffer) {
    setvbuf(stream, buffer, buffer ? fully_buffered : unbuffered, buffer ? default_buffer_size : 0);
}
