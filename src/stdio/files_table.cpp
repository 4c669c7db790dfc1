// The stream table: the three standard streams, statically set up on their
// own 256-byte buffers, and 32 free records for the streams a program opens.
#include "stdio/callbacks.h"
#include "stdio/stream.h"

namespace {

unsigned char stdin_buffer[standard_buffer_size];
unsigned char stdout_buffer[standard_buffer_size];
unsigned char stderr_buffer[standard_buffer_size];

constexpr FILE console_stream(int descriptor, uint8_t access, uint8_t buffering, unsigned char *buffer) {
    FILE stream{};
    stream.descriptor = descriptor;
    stream.access = access;
    stream.buffering = buffering;
    stream.stream_kind = kind_console;
    stream.buf_base = buffer;
    stream.buf_next = buffer;
    stream.buf_capacity = standard_buffer_size;
    stream.seek_fn = descriptor_seek;
    stream.read_fn = descriptor_read;
    stream.write_fn = descriptor_write;
    stream.close_fn = console_close;
    return stream;
}

}  // namespace

// (C linkage from its declaration in the public header.)
FILE _files[stream_table_size] = {
    console_stream(0, access_read, line_buffered, stdin_buffer),
    console_stream(1, access_write, line_buffered, stdout_buffer),
    console_stream(2, access_write, unbuffered, stderr_buffer),
};
