// _fseek: moves a stream to a 64-bit offset from the start (SEEK_SET), the
// current position (SEEK_CUR) or the end (SEEK_END). Pending output is
// written first; buffered input and pushed-back bytes are dropped.
#include "stdio/stream.h"
#include "support/posix_edge.h"
#include <status.h>
#include <unistd.h>

namespace {

int seek_failed(FILE *stream) {
    mark_stream_failed(stream);
    return posix_edge::fail_with(ERR_POSIX_FPOS);
}

}  // namespace

extern "C" int _fseek(FILE *stream, long long offset, int whence) {
    // A closed record has no file any more (its descriptor field reads 0):
    // it must not move another stream's descriptor, nor be marked.
    if (stream == nullptr || stream_is_closed(stream)) return posix_edge::fail_with(ERR_POSIX_FPOS);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return seek_failed(stream);

    if (stream->direction == direction_writing && buffer_drain(stream, nullptr) != callback_ok)
        return seek_failed(stream);

    if (whence == SEEK_CUR) {
        // Relative to a position that cannot be told (a stream in error, a
        // string stream) is no position at all.
        long long current = _ftell(stream);
        if (current < 0) return seek_failed(stream);
        offset += current;
        whence = SEEK_SET;
    }

    // String streams have no seek callback: the offset is only recorded.
    if (stream->seek_fn && stream->seek_fn(stream->descriptor, &offset, whence, stream->cookie) != callback_ok)
        return seek_failed(stream);

    stream->direction = direction_neutral;
    stream->at_eof = 0;
    stream->file_offset = offset;
    stream->buf_left = 0;
    return 0;
}
