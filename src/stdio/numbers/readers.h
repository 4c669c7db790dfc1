// The two character sources the number scanners read from: a caller's
// stream (formatted input), through the inline read and ungetc, and a
// caller's NUL-terminated text (the strto parsers), read in place. Reading
// the text directly behaves as a string stream over it would (its end is the
// NUL, nothing is written) without measuring it first.
#pragma once
#include <stdint.h>
#include <stdio.h>

// What a reader's get answers instead of a character when the field's width
// is used up and nothing more was read.
constexpr int not_read = -2;

// A stream of the stream table is read with the inline claims that other
// threads may race with. A record outside the table (the string stream of
// sscanf, on one call's stack) is never shared: it is read with plain
// instructions, and a character just taken from its window is given back by
// stepping the window back over it, which leaves the record as ungetc would
// leave it once the character is read again.
class StreamReader {
public:
    explicit StreamReader(FILE *stream) : stream_(stream), private_(!in_stream_table(stream)) {}
    int get() {
        if (!private_) return __stdio_get_inline(stream_);
        if (stream_->direction == reading && stream_->buf_left > 0) {
            stream_->buf_left--;
            return *stream_->buf_next++;
        }
        return __get_char(stream_);
    }
    void give_back(int c) {
        if (private_ && stream_->direction == reading && stream_->buf_next > stream_->buf_base &&
            stream_->buf_next[-1] == (unsigned char)c) {
            stream_->buf_next--;
            stream_->buf_left++;
            return;
        }
        ungetc(c, stream_);
    }
private:
    static constexpr int reading = 2;  // the direction of a stream reading its window
    static bool in_stream_table(const FILE *stream) {
        uintptr_t offset = (uintptr_t)stream - (uintptr_t)_files;
        return offset < sizeof _files;
    }
    FILE *stream_;
    bool private_;
};

class TextReader {
public:
    explicit TextReader(const char *text) : next_((const unsigned char *)text) {}
    int get() {
        int c = *next_;
        if (c == 0) return EOF;
        next_++;
        return c;
    }
    void give_back(int) { next_--; }
    // Direct access for the scanners' quick paths over plain text.
    const unsigned char *position() const { return next_; }
    void move_to(const unsigned char *position) { next_ = position; }
private:
    const unsigned char *next_;
};

// One field being scanned: the character in hand (or not_read once the
// width is used up) and the characters consumed, white space apart.
template <class Reader>
struct ScanField {
    Reader &reader;
    int32_t width;
    int32_t consumed = 0;
    int c;

    ScanField(Reader &source, int32_t limit) : reader(source), width(limit), c(source.get()) {}
    // Takes the character in hand; reads the next one while the width lasts.
    void consume() {
        consumed++;
        c = consumed >= width ? not_read : reader.get();
    }
    void give_back_read_ahead() {
        if (c >= 0) reader.give_back(c);
    }
};
