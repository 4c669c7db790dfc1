// The callbacks through which a stream reaches its data, one set per stream
// kind. Each answers a CallbackResult.
#pragma once
#include <stdio.h>

// Files and consoles: the descriptor calls.
int descriptor_seek(int descriptor, long long *offset, int whence, unsigned int cookie);
int descriptor_read(int descriptor, void *buffer, unsigned int *count, unsigned int cookie);
int descriptor_write(int descriptor, const void *buffer, unsigned int *count, unsigned int cookie);
int file_close(int descriptor);
// A console stream leaves its descriptor open.
int console_close(int descriptor);
// String streams: the memory is the data; there is nothing more to read and
// nowhere else to write.
int string_read(int descriptor, void *buffer, unsigned int *count, unsigned int cookie);
int string_write(int descriptor, const void *buffer, unsigned int *count, unsigned int cookie);
int string_close(int descriptor);
