// _fseek: moves a stream to a 64-bit offset from the start (SEEK_SET), the
// current position (SEEK_CUR) or the end (SEEK_END). Pending output is
// written first; buffered input and pushed-back bytes are dropped.
#include "stdio/stream.h"
#include "stdio/stream_lock.h"
#include "support/posix_edge.h"
#include <status.h>
#include <unistd.h>

bool seek_stream(FILE *stream, long long offset, int whence) {
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        mark_stream_failed(stream);
        return false;
    }
    if (stream->direction == direction_writing && buffer_drain(stream, nullptr) != callback_ok) {
        mark_stream_failed(stream);
        return false;
    }

    if (whence == SEEK_CUR) {
        // Relative to a position that cannot be told (a stream in error, a
        // string stream) is no position at all. A position below 0 (a byte
        // pushed back at the start of the file) counts as 0.
        if (stream->has_error || (stream->stream_kind != kind_file && stream->stream_kind != kind_console)) {
            mark_stream_failed(stream);
            return false;
        }
        long long current = stream_position(stream);
        if (current < 0) {
            if (stream->has_error) return false;
            current = 0;
        }
        offset += current;
        whence = SEEK_SET;
    }

    // String streams have no seek callback: the offset is only recorded.
    if (stream->seek_fn && stream->seek_fn(stream->descriptor, &offset, whence, stream->cookie) != callback_ok) {
        mark_stream_failed(stream);
        return false;
    }

    stream->direction = direction_neutral;
    stream->at_eof = 0;
    stream->file_offset = offset;
    drop_window(stream);
    return true;
}

extern "C" int _fseek(FILE *stream, long long offset, int whence) {
    // A closed record has no file any more (its descriptor field reads 0):
    // it must not move another stream's descriptor, nor be marked.
    if (stream == nullptr) return posix_edge::fail_with(ERR_POSIX_FPOS);
    HeldStream held(stream);
    if (stream_is_closed(stream)) return posix_edge::fail_with(ERR_POSIX_FPOS);
    if (!seek_stream(stream, offset, whence)) return posix_edge::fail_with(ERR_POSIX_FPOS);
    return 0;
}
