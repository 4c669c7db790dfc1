// The PATH search of execlp and execvp.
#pragma once
#include <stddef.h>
#include <stdint.h>

constexpr size_t path_buffer_size = 1024;

// Finds `name` along PATH (or "/bin:./" when it is unset or empty) and
// leaves the first candidate that opens in `found`; a name with a "/"
// in it is taken as it is. 0, or "No such file or directory". A candidate
// that does not fit the buffer is skipped, never cut short.
int32_t search_path(const char *name, char found[path_buffer_size]);
