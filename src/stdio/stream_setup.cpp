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

void open_string_stream(FILE *stream, void *memory, uint32_t size, StreamDirection direction) {
    // The caller's record may hold anything: the fields that setvbuf looks
    // at are made safe first.
    stream->owns_buffer = 0;
    stream->direction = direction_neutral;
    stream->stream_kind = kind_string;
    stream->align_mask = 0;
    stream->stashed_left = 0;
    stream->pushed_back[0] = stream->pushed_back[1] = 0;
    stream->window_offset = 0;
    stream_setup(stream, string_stream_mode, memory, size);
    stream->direction = direction;
    window_reset(stream);
    // An empty text has an empty window: the spare byte that stands in for
    // the missing buffer is never handed out as data.
    if (size == 0) window_left(stream) = 0;
}
