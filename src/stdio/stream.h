// The stream layer's internal view of the stream record: the values of its
// bytes, the five-byte mode block, and the shared steps (window reset, fill,
// drain, flushes, set-up) that the buffering, the transfers and the opening
// calls are built from.
#pragma once
#include "stdio/stream_lock.h"
#include <stdint.h>
#include <stdio.h>

constexpr int stream_table_size = FOPEN_MAX;
constexpr int standard_stream_count = 3;
constexpr uint32_t standard_buffer_size = 256;
constexpr uint32_t default_buffer_size = 4096;
// The size of a string stream whose window has no end (vsprintf).
constexpr uint32_t unbounded_size = 0xFFFFFFFF;

enum StreamKind : uint8_t {
    kind_free = 0,
    kind_file = 1,
    kind_console = 2,
    kind_string = 3,
    kind_closed_at_exit = 4,
};

enum StreamAccess : uint8_t { access_read = 1, access_write = 2, access_append = 4 };

enum StreamDirection : uint8_t {
    direction_neutral = 0,
    direction_writing = 1,
    direction_reading = 2,
    direction_one_pushed = 3,
    direction_two_pushed = 4,
};

enum Buffering : uint8_t { unbuffered = _IONBF, line_buffered = _IOLBF, fully_buffered = _IOFBF };

// What a callback answers.
enum CallbackResult : int { callback_ok = 0, callback_error = 1, callback_end_of_data = 2 };

// The bytes create_rule, access, buffering, stream_kind, is_binary, in the
// record's order; always set together.
struct ModeBlock {
    uint8_t create_rule;
    uint8_t access;
    uint8_t buffering;
    uint8_t stream_kind;
    uint8_t is_binary;
};

constexpr ModeBlock string_stream_mode = {0, access_read | access_write, fully_buffered, kind_string, 1};
constexpr ModeBlock temporary_file_mode = {2, access_read | access_write, fully_buffered, kind_file, 1};

// A slot that is free or was closed (at exit or by fclose): every operation
// treats it as closed.
inline bool stream_is_closed(const FILE *stream) {
    return stream->stream_kind == kind_free || stream->stream_kind == kind_closed_at_exit;
}

// A stream that fails every transfer at once.
inline bool stream_is_unusable(const FILE *stream) {
    return stream->has_error || stream_is_closed(stream);
}

// The window's count: what the inline paths may still take or put. For a
// stream of the table it is kept beside the table while a call holds the
// stream, and published in buf_left when the call ends (stream_lock.h);
// other records keep it in buf_left.
inline int32_t &window_left(FILE *stream) {
    StreamSlot *slot = stream_slot(stream);
    return slot ? slot->left : stream->buf_left;
}

// Sets the error indicator and sends the next inline operation to the slow
// path.
inline void mark_stream_failed(FILE *stream) {
    stream->has_error = 1;
    window_left(stream) = 0;
}

// Bytes written into the window and not yet drained (writing), or consumed
// from it (reading).
inline uint32_t window_used(const FILE *stream) {
    return (uint32_t)(stream->buf_next - stream->buf_base);
}

// The common case of a block write, for the callers that hold the stream: a
// fully buffered stream that is writing and has room in its window for all
// of the bytes takes them with a copy and no further call. False (nothing
// done) when the block write must decide.
inline bool put_into_window(FILE *stream, const void *bytes, uint32_t length) {
    uint32_t room = stream->buf_capacity - window_used(stream);
    if (stream->direction != direction_writing || stream->buffering != fully_buffered || stream_is_unusable(stream) ||
        room <= length)
        return false;
    unsigned char *to = stream->buf_next;
    const unsigned char *from = (const unsigned char *)bytes;
    if (length <= 16) {
        for (uint32_t index = 0; index < length; index++) to[index] = from[index];
    } else {
        __builtin_memcpy(to, from, length);
    }
    stream->buf_next = to + length;
    window_left(stream) = (int32_t)(room - length);
    return true;
}

// Start of a read or write phase: the window is the whole buffer, ending at
// the next 512-byte boundary of the file on an aligned file stream.
inline void window_reset(FILE *stream) {
    stream->buf_next = stream->buf_base;
    uint32_t misalignment = (uint32_t)stream->file_offset & stream->align_mask;
    window_left(stream) = (int32_t)(stream->buf_capacity - misalignment);
    stream->window_offset = stream->file_offset;
}

// The count of a reading window, brought back where an error (which sets
// the count to 0 so that the inline paths come to the slow path) hid the
// bytes still unread: for a file or console stream they are what the last
// fill brought in (file_offset - window_offset) and has not handed out.
// (The count itself is looked at inline; only an empty window goes to the
// out-of-line recovery.)
int32_t recovered_reading_window(FILE *stream);

inline int32_t reading_window_left(FILE *stream) {
    int32_t left = window_left(stream);
    return left != 0 ? left : recovered_reading_window(stream);
}

// Drops what the window holds: an empty window at file_offset.
inline void drop_window(FILE *stream) {
    stream->buf_next = stream->buf_base;
    stream->window_offset = stream->file_offset;
    window_left(stream) = 0;
}

enum FillKind { fill_aligned, fill_whole };
// Reads into the buffer through read_fn. Returns the callback's result;
// buf_left (and *out_count when asked for) is the number of bytes read.
int buffer_fill(FILE *stream, FillKind kind, uint32_t *out_count);

// Writes the window's bytes through write_fn, then resets the window.
// Returns the callback's result; on failure the bytes not written stay in
// the window.
int buffer_drain(FILE *stream, uint32_t *out_count);

// Flushes every line-buffered stream that is writing; -1 if one failed.
// `held` is the stream the caller holds (or null): it is flushed without
// taking its lock, and the others only when their locks are free, so two
// threads that each hold a stream never wait for each other.
int line_output_flush(FILE *held);
// Flushes every open stream of the table that is writing; -1 if one failed.
int flush_all_streams();

// The bodies of the exported calls, for callers that already hold the
// stream (stream_lock.h).
int flush_stream(FILE *stream);
int get_byte(FILE *stream);
int put_byte(int c, FILE *stream);
// setvbuf's body.
int set_buffering(FILE *stream, char *buffer, int mode, size_t size);
// Bytes taken into the stream (written, or kept buffered for later).
uint32_t write_block(FILE *stream, const void *bytes, uint32_t count);
uint32_t read_block(FILE *stream, void *bytes, uint32_t count);
// Reads into s until a newline has been stored (or consumed, when
// keep_newline is false) or `limit` bytes have; the count stored, or -1
// when the read failed other than by a partial line at the end of the data
// (what was stored stays in s).
int read_line(FILE *stream, char *s, size_t limit, bool keep_newline);
// The stream's position, or -1 with no errno written when it has none.
long long stream_position(FILE *stream);
// Moves the stream; false on failure (the error indicator set, no errno).
bool seek_stream(FILE *stream, long long offset, int whence);
// Flushes, closes the descriptor and leaves the record closed (the slot is
// made free under the stream-table lock last). At exit the buffer is not
// given back: threads still running may be using it until the team ends.
int close_stream(FILE *stream, bool at_exit);

// Puts the callbacks of the stream's kind into the record (console streams
// keep theirs).
void install_callbacks(FILE *stream);
// Set-up of a stream from its mode block and buffer (size 0: unbuffered on
// the one-byte spare buffer).
void stream_setup(FILE *stream, const ModeBlock &mode, void *buffer, uint32_t size);
// A string stream on the caller's memory, reading (direction_reading) or
// writing (direction_writing).
void open_string_stream(FILE *stream, void *memory, uint32_t size, StreamDirection direction);
