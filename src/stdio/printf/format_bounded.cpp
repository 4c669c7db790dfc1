// Formatted output into memory of a fixed size: snprintf, vsnprintf and the
// library's own messages. The engine writes into a staging buffer on the
// stack; each time it drains, the bytes that still fit are copied to the
// destination and the rest are only counted, so the engine's result is the
// length of the whole text wherever it was cut.
#include "stdio/printf/format_bounded.h"
#include "stdio/stream.h"
#include <stdarg.h>
#include <string.h>

namespace {

constexpr uint32_t staging_size = 512;

struct BoundedDestination {
    char *memory;
    size_t room;    // bytes that may be stored (size - 1)
    size_t stored;
};

// The write callback: its descriptor word carries the destination (the
// record is private to one call and never reaches the descriptor calls).
int keep_what_fits(int descriptor, const void *bytes, unsigned int *count, unsigned int) {
    auto *destination = (BoundedDestination *)(uintptr_t)(uint32_t)descriptor;
    size_t fits = destination->room - destination->stored;
    if (fits > *count) fits = *count;
    memcpy(destination->memory + destination->stored, bytes, fits);
    destination->stored += fits;
    return callback_ok;
}

}  // namespace

int format_counted(char *memory, size_t size, const char *format, va_list arguments) {
    BoundedDestination destination = {memory, size > 0 ? size - 1 : 0, 0};
    unsigned char staging[staging_size];
    FILE stream;
    open_string_stream(&stream, staging, staging_size, direction_writing);
    // A file stream drains into its write callback and starts its window
    // over; the callback keeps what fits.
    stream.stream_kind = kind_file;
    stream.access = access_write;
    stream.seek_fn = nullptr;
    stream.write_fn = keep_what_fits;
    stream.close_fn = nullptr;
    stream.descriptor = (int)(uint32_t)(uintptr_t)&destination;
    int result = vfprintf(&stream, format, arguments);
    flush_stream(&stream);
    if (size > 0) memory[destination.stored] = 0;
    return result;
}

int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments) {
    if (capacity == 0) return 0;
    int length = format_counted(buffer, capacity, format, arguments);
    if (length < 0) return 0;
    return (size_t)length < capacity ? length : (int)(capacity - 1);
}

int format_bounded(char *buffer, size_t capacity, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int stored = format_bounded(buffer, capacity, format, arguments);
    va_end(arguments);
    return stored;
}

extern "C" int vsnprintf(char *s, size_t size, const char *format, va_list arguments) {
    return format_counted(s, size, format, arguments);
}

extern "C" int snprintf(char *s, size_t size, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = format_counted(s, size, format, arguments);
    va_end(arguments);
    return result;
}
