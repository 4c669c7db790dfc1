// fdopen: a stream on a descriptor the caller already has. The stream is
// first opened on "/dev/null" with the same mode, so the mode is checked as
// for any file; then the caller's descriptor takes the place of the one
// opened, which is closed.
#include <stdio.h>
#include <unistd.h>

extern "C" FILE *fdopen(int descriptor, const char *mode) {
    FILE *stream = fopen("/dev/null", mode);
    if (stream == nullptr) return nullptr;
    int opened = stream->descriptor;
    stream->descriptor = descriptor;
    close(opened);
    return stream;
}
