// The callback sets of the stream kinds, and their installation.
#include "stdio/callbacks.h"
#include "stdio/stream.h"
#include "stdio/temporary_files.h"
#include <unistd.h>

int descriptor_seek(int descriptor, long long *offset, int whence, unsigned int) {
    off_t position = lseek(descriptor, *offset, whence);
    if (position == -1) return callback_error;
    *offset = position;
    return callback_ok;
}

int descriptor_read(int descriptor, void *buffer, unsigned int *count, unsigned int) {
    ssize_t received = read(descriptor, buffer, *count);
    if (received < 0) return callback_error;
    *count = (unsigned int)received;
    if (received == 0) return callback_end_of_data;
    return callback_ok;
}

int descriptor_write(int descriptor, const void *buffer, unsigned int *count, unsigned int) {
    ssize_t written = write(descriptor, buffer, *count);
    if (written == -1) return callback_error;
    *count = (unsigned int)written;
    return callback_ok;
}

// A temporary file is removed as its descriptor is closed.
int file_close(int descriptor) { return close_file_descriptor(descriptor) ? callback_ok : callback_error; }

int console_close(int) { return callback_ok; }

int string_read(int, void *, unsigned int *, unsigned int) { return callback_end_of_data; }

int string_write(int, const void *, unsigned int *, unsigned int) { return callback_ok; }

int string_close(int) { return callback_ok; }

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
