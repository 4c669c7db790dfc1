// The steps that every opening call shares: a free slot, the reset of a
// record for a new mode, and giving up a record whose opening failed.
#include "stdio/opening.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

FILE *take_free_stream_slot() {
    FILE *slot = find_free_stream_slot();
    // All 32 records beyond the standard streams are taken: the caller gets
    // the code a full descriptor table gives, not a stale errno.
    if (slot == nullptr) posix_edge::fail_with(EMFILE);
    return slot;
}

bool reset_stream_for_mode(FILE *stream, const char *mode, ModeBlock *block) {
    fclose(stream);
    clearerr(stream);
    if (!parse_open_mode(mode, block)) return false;
    stream_setup(stream, *block, nullptr, default_buffer_size);
    return true;
}

void abandon_stream(FILE *stream) {
    if (stream->owns_buffer) free(stream->buf_base);
    stream->owns_buffer = 0;
    stream->buf_base = stream->buf_next = &stream->spare_byte;
    stream->buf_capacity = 1;
    stream->buf_left = 0;
    stream->align_mask = 0;
    stream->descriptor = 0;
    stream->direction = direction_neutral;
    stream->stream_kind = kind_free;
}
