// The stream layer's first-use set-up and the stream-closing exit handler.
//
// The set-up registers the handler once per team. The "done" test is made
// again under the exit-handler table's semaphore, so of several threads that
// race here exactly one registers it; atexit calls the set-up while holding
// that semaphore, which the registration re-enters on the same thread.
#include "stdio/first_use.h"
#include "runtime/exit_handlers.h"
#include "runtime/library_semaphores.h"
#include "stdio/stream.h"

namespace {

volatile int32_t setup_done;

// Closes every open stream when the library terminates and marks its record
// closed at exit, so that it is never handed out again.
void close_streams_at_exit() {
    take_library_semaphore(stream_table_semaphore);
    for (FILE &stream : _files) {
        if (stream.stream_kind == kind_free) continue;
        fclose(&stream);
        stream.stream_kind = kind_closed_at_exit;
    }
    give_library_semaphore(stream_table_semaphore);
}

}  // namespace

void stdio_first_use() {
    if (setup_done) return;
    register_library_exit_handler_once(close_streams_at_exit, &setup_done);
}
