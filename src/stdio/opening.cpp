// The steps that every opening call shares: a free slot, the reset of a
// record for a new mode, and giving up a record whose opening failed.
#include "stdio/opening.h"
#include "stdio/stream_lock.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

FreeStreamSlot::FreeStreamSlot() : stream_(nullptr) {
    for (int index = standard_stream_count; index < stream_table_size; index++) {
        FILE *slot = &_files[index];
        if (slot->stream_kind == kind_free && try_hold_stream(slot)) {
            stream_ = slot;
            return;
        }
    }
    // All 32 records beyond the standard streams are taken: the caller gets
    // the code a full descriptor table gives, not a stale errno.
    posix_edge::fail_with(EMFILE);
}

FreeStreamSlot::~FreeStreamSlot() {
    if (stream_) let_go_stream(stream_);
}

bool reset_stream_for_mode(FILE *stream, const char *mode, ModeBlock *block) {
    if (!stream_is_closed(stream)) close_stream(stream, false);
    stream->stream_kind = kind_free;
    stream->at_eof = 0;
    stream->has_error = 0;
    if (!parse_open_mode(mode, block)) return false;
    stream_setup(stream, *block, nullptr, default_buffer_size);
    return true;
}

void abandon_stream(FILE *stream) {
    if (stream->owns_buffer) free(stream->buf_base);
    stream->owns_buffer = 0;
    stream->buf_base = stream->buf_next = &stream->spare_byte;
    stream->buf_capacity = 1;
    window_left(stream) = 0;
    stream->align_mask = 0;
    stream->descriptor = 0;
    stream->direction = direction_neutral;
    stream->stream_kind = kind_free;
}
