// puts: the string and a newline on the standard output, as one block when
// the line is short, so an unbuffered output gets it in one write.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <string.h>

namespace {

constexpr size_t joined_line_limit = 256;

bool put_text(const char *text, size_t length) {
    return write_block(stdout, text, (uint32_t)length) == length && !stdout->has_error;
}

}  // namespace

extern "C" int puts(const char *s) {
    size_t length = strlen(s);
    HeldStream held(stdout);
    if (length < joined_line_limit) {
        char line[joined_line_limit];
        memcpy(line, s, length);
        line[length] = '\n';
        return put_text(line, length + 1) ? 0 : EOF;
    }
    return put_text(s, length) && put_text("\n", 1) ? 0 : EOF;
}
