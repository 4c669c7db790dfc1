// The callback sets of the stream kinds, and their installation.
#include "stdio/callbacks.h"
#include "stdio/stream.h"
#include "stdio/temporary_files.h"
#include "kernel/syscalls.h"
#include "support/posix_edge.h"
#include <unistd.h>

// The position lseek reports replaces *offset; lseek's -1 becomes callback_error and leaves
// *offset unchanged.
int descriptor_seek(int descriptor, long long *offset, int whence, unsigned int) {
    off_t position = lseek(descriptor, *offset, whence);
    if (position == -1) return callback_error;
    *offset = position;
    return callback_ok;
}

// The descriptor callbacks make the kernel's transfer calls themselves, with
// read's and write's rule for the result and errno.
int descriptor_read(int descriptor, void *buffer, unsigned int *count, unsigned int) {
    int32_t status = 0;
    int32_t count_read = _kread_(descriptor, buffer, *count, &status);
    // transfer_result turns the kernel's count and status into read's result, where a negative
    // value means failure.
    int32_t received = posix_edge::transfer_result(count_read, status);
    if (received < 0) return callback_error;
    *count = (unsigned int)received;
    // Zero bytes read means end of data, and *count is set to 0 first.
    if (received == 0) return callback_end_of_data;
    return callback_ok;
}

int descriptor_write(int descriptor, const void *buffer, unsigned int *count, unsigned int) {
    int32_t status = 0;
    int32_t count_written = _kwrite_(descriptor, buffer, *count, &status);
    int32_t written = posix_edge::transfer_result(count_written, status);
    // A result of -1 is the error case; any other result becomes *count.
    if (written == -1) return callback_error;
    *count = (unsigned int)written;
    return callback_ok;
}

// A temporary file is removed as its descriptor is closed.
int file_close(int descriptor) { return close_file_descriptor(descriptor) ? callback_ok : callback_error; }

// Nothing to do: the descriptor stays open.
int console_close(int) { return callback_ok; }

// A string stream has nothing further to read, so every read ends at once.
int string_read(int, void *, unsigned int *, unsigned int) { return callback_end_of_data; }

// Accepts every byte by leaving *count as it is, so buffer_drain's string path reports all pending
// bytes as written.
int string_write(int, const void *, unsigned int *, unsigned int) { return callback_ok; }

int string_close(int) { return callback_ok; }

// Sets the seek, read, write and close callbacks by stream_kind. A string stream gets no seek
// function. Any other kind, console included, keeps whatever callbacks the stream already has.
void install_callbacks(FILE *stream) {
    switch (stream->stream_kind) {
    case kind_file:
        stream->seek_fn = descriptor_seek;
        stream->read_fn = descriptor_read;
        stream->write_fn = descriptor_write;
        stream->close_fn = file_close;
        break;
    case kind_string:
        stream->seek_fn = nullptr;
        stream->read_fn = string_read;
        stream->write_fn = string_write;
        stream->close_fn = string_close;
        break;
    default:
        break;
    }
}
