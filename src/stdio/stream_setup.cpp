// Setting up a stream record: from a mode block and a buffer, and as a
// string stream over the caller's memory.
#include "stdio/stream.h"

void stream_setup(FILE *stream, const ModeBlock &mode, void *buffer, uint32_t size) {
    stream->descriptor = 0;
    stream->create_rule = mode.create_rule;
    stream->access = mode.access;
    stream->buffering = mode.buffering;
    stream->stream_kind = mode.stream_kind;
    stream->is_binary = mode.is_binary;
    stream->direction = direction_neutral;
    stream->owns_buffer = 0;
    stream->at_eof = 0;
    stream->has_error = 0;
    stream->file_offset = 0;
    if (size != 0)
        set_buffering(stream, (char *)buffer, fully_buffered, size);
    else
        set_buffering(stream, nullptr, unbuffered, 0);
    stream->buf_next = stream->buf_base;
    window_left(stream) = 0;
    install_callbacks(stream);
    stream->cookie = 0;
}

// Every field is set here directly (the caller's record may hold
// anything), to the values stream setup with the string mode block and the
// caller's memory as buffer gives; formatting into memory does this once
// per call.
void open_string_stream(FILE *stream, void *memory, uint32_t size, StreamDirection direction) {
    stream->descriptor = 0;
    stream->create_rule = string_stream_mode.create_rule;
    stream->access = string_stream_mode.access;
    stream->buffering = string_stream_mode.buffering;
    stream->stream_kind = string_stream_mode.stream_kind;
    stream->is_binary = string_stream_mode.is_binary;
    stream->direction = (uint8_t)direction;
    stream->owns_buffer = 0;
    stream->at_eof = 0;
    stream->has_error = 0;
    stream->pushed_back[0] = stream->pushed_back[1] = 0;
    stream->file_offset = 0;
    stream->window_offset = 0;
    stream->align_mask = 0;
    stream->stashed_left = 0;
    if (size == 0) {
        // An empty text has an empty window: the spare byte that stands in
        // for the missing buffer is never handed out as data.
        stream->buffering = unbuffered;
        stream->spare_byte = 0;
        stream->buf_base = stream->buf_next = &stream->spare_byte;
        stream->buf_capacity = 1;
        stream->buf_left = 0;
    } else {
        stream->buf_base = stream->buf_next = (unsigned char *)memory;
        stream->buf_capacity = size;
        stream->buf_left = (int32_t)size;
    }
    install_callbacks(stream);
    stream->cookie = 0;
}
