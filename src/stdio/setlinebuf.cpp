// setlinebuf: line mode on the one-byte spare buffer, so each byte goes out
// when the next one arrives or at a newline.
#include "stdio/stream.h"

extern "C" int setlinebuf(FILE *stream) { return setvbuf(stream, nullptr, line_buffered, 0); }
