// setvbuf: the buffering mode and the buffer of a stream that is between
// phases (direction neutral).
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include <stdlib.h>

namespace {

// A file stream whose buffer size is a multiple of this gets an alignment mask, so its windows end
// on file block boundaries.
constexpr uint32_t file_block_size = 512;

// The one-byte spare buffer, which every re-buffering starts from.
void use_spare_byte(FILE *stream) {
    // The buffer is not owned, so a later re-buffering frees nothing; the count of 0 sends the
    // inline paths to the slow path.
    stream->owns_buffer = 0;
    stream->buf_base = stream->buf_next = &stream->spare_byte;
    stream->buf_capacity = 1;
    window_left(stream) = 0;
    stream->align_mask = 0;
}

}  // namespace

int set_buffering(FILE *stream, char *buffer, int mode, size_t size) {
    // An unbuffered request flushes before the direction check.
    if (mode == unbuffered) flush_stream(stream);
    if (stream->direction != direction_neutral || stream_is_closed(stream)) return -1;
    if (mode != unbuffered && mode != line_buffered && mode != fully_buffered) return -1;

    // Only a buffer this layer allocated itself is freed; a caller's buffer is left alone.
    if (stream->owns_buffer) free(stream->buf_base);
    stream->buffering = (uint8_t)mode;
    use_spare_byte(stream);
    // An unbuffered request, or a size of 0, stays on the one-byte spare buffer.
    if (mode == unbuffered || size == 0) {
        stream->spare_byte = 0;
        return 0;
    }

    unsigned char *memory = (unsigned char *)buffer;
    // With no caller buffer, one of the requested size is allocated and freed at the next
    // re-buffering.
    if (memory == nullptr) {
        memory = (unsigned char *)malloc(size);
        if (memory == nullptr) return -1;
        stream->owns_buffer = 1;
    }
    stream->buf_base = stream->buf_next = memory;
    stream->buf_capacity = size;
    bool whole_blocks = size % file_block_size == 0;
    // For example, 4096 bytes on a file stream gives a mask of 511, while 1000 bytes, or any size
    // on another kind of stream, gives 0.
    stream->align_mask = (stream->stream_kind == kind_file && whole_blocks) ? file_block_size - 1 : 0;
    return 0;
}

extern "C" int setvbuf(FILE *stream, char *buffer, int mode, size_t size) {
    // A null stream fails; any other stream is held for the whole change.
    if (stream == nullptr) return -1;
    HeldStream held(stream);
    return set_buffering(stream, buffer, mode, size);
}
