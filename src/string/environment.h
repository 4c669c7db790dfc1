// The team's environment as getenv and putenv see it: the entry rule shared
// by both.
#pragma once
#include <stddef.h>

namespace environment {

// The index in environ of the first entry whose name is the `length` bytes
// at `name` (the entry starts with those bytes and an "="), or -1. The name
// needs no terminator of its own, so putenv can look up the part of its
// text before the "=" without writing into that text.
int find_entry(const char *name, size_t length);

}  // namespace environment
