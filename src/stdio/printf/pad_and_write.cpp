// Padding a converted field to its width and writing it: text and runs of
// fill characters both through the block write (the stream is held by
// vfprintf for the whole call).
#include "stdio/printf/directive.h"
#include "stdio/stream.h"

bool write_text_through_block(FILE *stream, const char *text, uint32_t length) {
    // A stream that failed while draining may have kept part of the text,
    // yet the output did fail.
    return write_block(stream, text, length) == length && !stream->has_error;
}

namespace {

constexpr int32_t fill_run = 64;

bool write_fill(FILE *stream, char fill, int32_t count) {
    static const char spaces[fill_run + 1] = "                                                                ";
    static const char zeros[fill_run + 1] = "0000000000000000000000000000000000000000000000000000000000000000";
    static_assert(sizeof spaces == fill_run + 1 && sizeof zeros == fill_run + 1);
    const char *run = fill == '0' ? zeros : spaces;
    while (count > 0) {
        int32_t piece = count < fill_run ? count : fill_run;
        if (!write_text(stream, run, (uint32_t)piece)) return false;
        count -= piece;
    }
    return true;
}

}  // namespace

bool pad_and_write(FILE *stream, const Directive &directive, FieldText field) {
    int32_t padding = directive.width - (int32_t)field.length;
    if (padding <= 0) return write_text(stream, field.text, field.length);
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
