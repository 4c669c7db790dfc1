// fwrite: bytes go through the buffer, a line-buffered stream draining after
// its last newline; a large block (at least a buffer's worth) goes straight
// from the caller's memory to the descriptor after what the buffer already
// held, and an unbuffered stream writes each block in one piece. What fwrite reports is what the stream took: written, or
// kept in the buffer for later. Bytes of the call that a failed write left
// in the buffer are taken back out and not counted, so a caller that
// retries does not write them twice.
#include "stdio/first_use.h"
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <string.h>

namespace {

uint32_t room_left(const FILE *stream) { return stream->buf_capacity - window_used(stream); }

// What a block write keeps track of: how far it got, and how many bytes at
// the front of the window are older than the call (written by earlier
// calls, not yet drained).
struct BlockWrite {
    const unsigned char *from;
    uint32_t total;
    uint32_t accepted;
    uint32_t older;
};

// Drains the window. On failure the bytes of this call that stayed
// unwritten are taken back out of the window and the count.
bool drain(FILE *stream, BlockWrite &block) {
    uint32_t written = 0;
    if (buffer_drain(stream, &written) == callback_ok) {
        block.older = 0;
        return true;
    }
    mark_stream_failed(stream);
    if (stream->stream_kind != kind_string) {
        uint32_t unwritten = window_used(stream);
        uint32_t older_left = block.older > written ? block.older - written : 0;
        uint32_t own = unwritten > older_left ? unwritten - older_left : 0;
        if (own > block.accepted) own = block.accepted;
        stream->buf_next -= own;
        block.accepted -= own;
    }
    return false;
}

// Writes straight from the caller's memory, repeating while the callback
// accepts only part. False on failure (what was written is counted).
bool write_directly(FILE *stream, BlockWrite &block, uint32_t count) {
    uint32_t goal = block.accepted + count;
    while (block.accepted < goal) {
        uint32_t offered = goal - block.accepted;
        uint32_t done = offered;
        int result = stream->write_fn(stream->descriptor, block.from + block.accepted, &done, stream->cookie);
        if (result == callback_ok && done <= offered) {
            block.accepted += done;
            stream->file_offset += done;
        }
        if (result != callback_ok || done == 0 || done > offered) {
            window_reset(stream);
            mark_stream_failed(stream);
            return false;
        }
    }
    window_reset(stream);
    return true;
}

// How much of the rest goes straight to the descriptor: all of it when it
// is at least a buffer's worth (or the stream is unbuffered), so that a
// program writing large blocks makes one write per block and leaves
// nothing behind in the buffer for the next call to drain first.
uint32_t direct_part(const FILE *stream, uint32_t rest) {
    if (stream->stream_kind == kind_string) return 0;
    if (stream->buffering == unbuffered || rest >= stream->buf_capacity) return rest;
    return 0;
}

// Copies into the buffer, draining when it is full, after a line-buffered
// stream's last newline, and after every piece of an unbuffered one.
bool write_through_buffer(FILE *stream, BlockWrite &block) {
    while (block.accepted < block.total) {
        uint32_t room = room_left(stream);
        if (room == 0) {
            if (!drain(stream, block)) return false;
            if (room_left(stream) == 0) {  // a string stream's memory is used up
                mark_stream_failed(stream);
                return false;
            }
            continue;
        }
        uint32_t rest = block.total - block.accepted;
        uint32_t chunk = rest < room ? rest : room;
        bool cut = false;
        if (stream->buffering == line_buffered) {
            const void *newline = __memrchr(block.from + block.accepted, '\n', chunk);
            if (newline) {
                chunk = (uint32_t)((const unsigned char *)newline - (block.from + block.accepted)) + 1;
                cut = true;
            }
        }
        memcpy(stream->buf_next, block.from + block.accepted, chunk);
        stream->buf_next += chunk;
        block.accepted += chunk;
        if ((chunk == room || cut || stream->buffering == unbuffered) && !drain(stream, block)) return false;
    }
    return true;
}

}  // namespace

uint32_t write_block(FILE *stream, const void *bytes, uint32_t total) {
    if (stream_is_unusable(stream)) return 0;
    if (put_into_window(stream, bytes, total)) return total;
    if (stream->stream_kind == kind_console) stdio_first_use();
    // The common unbuffered write: an empty window, so the block goes
    // straight to the descriptor in one piece, as the steps below would send
    // it, and the window stays empty.
    if (stream->direction == direction_writing && stream->buffering == unbuffered &&
        stream->stream_kind != kind_string && window_used(stream) == 0) {
        BlockWrite block = {(const unsigned char *)bytes, total, 0, 0};
        if (write_directly(stream, block, total)) window_left(stream) = 0;
        return block.accepted;
    }
    if (stream->direction == direction_neutral && (stream->access & access_write)) {
        stream->direction = direction_writing;
        window_reset(stream);
    }
    if (stream->direction != direction_writing) {
        mark_stream_failed(stream);
        return 0;
    }

    BlockWrite block = {(const unsigned char *)bytes, total, 0, window_used(stream)};
    uint32_t direct = direct_part(stream, total);
    bool ok = true;
    if (direct != 0) {
        // What the buffer holds goes first, so the bytes keep their order.
        ok = (window_used(stream) == 0 || drain(stream, block)) && write_directly(stream, block, direct);
    }
    if (ok) write_through_buffer(stream, block);

    if (!stream->has_error)
        window_left(stream) = stream->buffering == fully_buffered ? (int32_t)room_left(stream) : 0;
    return block.accepted;
}

extern "C" size_t fwrite(const void *p, size_t size, size_t count, FILE *stream) {
    uint32_t total = (uint32_t)(size * count);
    if (total == 0) return 0;
    HeldStream held(stream);
    if (put_into_window(stream, p, total)) return count;
    uint32_t written = write_block(stream, p, total);
    return written == total ? count : written / size;
}
