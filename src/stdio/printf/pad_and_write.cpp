// Padding a converted field to its width and writing it: text through
// fwrite, fill characters through the inline character write.
#include "stdio/printf/directive.h"

bool write_text(FILE *stream, const char *text, uint32_t length) {
    if (length == 0) return true;
    // A stream that failed while draining has taken the text into its
    // buffer, yet the output did fail.
    return fwrite(text, 1, length, stream) == length && !stream->has_error;
}

namespace {

bool write_fill(FILE *stream, char fill, int32_t count) {
    for (; count > 0; count--) {
        if (__stdio_put_inline(fill, stream) == EOF) return false;
    }
    return true;
}

}  // namespace

bool pad_and_write(FILE *stream, const Directive &directive, FieldText field) {
    int32_t padding = directive.width - (int32_t)field.length;
    if (directive.justification == justify_left)
        return write_text(stream, field.text, field.length) && write_fill(stream, ' ', padding);

    const char *text = field.text;
    uint32_t length = field.length;
    char fill = directive.justification == justify_zero_fill ? '0' : ' ';
    if (fill == '0' && length > 0 && (text[0] == '+' || text[0] == '-')) {
        if (!write_text(stream, text, 1)) return false;
        text++;
        length--;
    }
    return write_fill(stream, fill, padding) && write_text(stream, text, length);
}
