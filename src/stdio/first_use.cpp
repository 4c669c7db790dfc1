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
#include "stdio/stream_lock.h"
#include <native.h>

namespace {

volatile int32_t setup_done;

// How long the closing at exit waits for a stream that another thread is
// using (a thread blocked reading a terminal holds its stream for as long
// as it waits), in pauses of a millisecond.
constexpr int busy_stream_pauses = 200;
constexpr time_usecs busy_stream_pause = 1000;

bool hold_stream_briefly(FILE *stream) {
    for (int pause = 0; pause < busy_stream_pauses; pause++) {
        if (try_hold_stream(stream)) return true;
        snooze(busy_stream_pause);
    }
    return try_hold_stream(stream);
}

// Closes every open stream when the library terminates and marks its record
// closed at exit, so that it is never handed out again. Other threads keep
// running until the team ends: a stream they hold is waited for a while
// (never for ever, and never while this thread holds a stream itself, since
// fclose takes the stream first and the table second), and buffers are not
// given back, since a thread may still be using one.
void close_streams_at_exit() {
    take_library_semaphore(stream_table_semaphore);
    for (FILE &stream : _files) {
        if (stream.stream_kind == kind_free) continue;
        bool held = hold_stream_briefly(&stream);
        if (held && !stream_is_closed(&stream)) close_stream(&stream, true);
        stream.stream_kind = kind_closed_at_exit;
        if (held) let_go_stream(&stream);
    }
    give_library_semaphore(stream_table_semaphore);
}

}  // namespace

void stdio_first_use() {
    if (setup_done) return;
    register_library_exit_handler_once(close_streams_at_exit, &setup_done);
}
