// What the built-in user and group records share.
#pragma once
#include <stdint.h>
#include <sys/types.h>

namespace users {

// The value of an environment variable, or `fallback` when it is not set.
char *variable_or(const char *name, const char *fallback);

// A decimal text's value as atoi reads it: leading white space, a sign,
// then digits up to the first other character; 0 when there are none.
int32_t decimal_value(const char *text);

}  // namespace users

// The standard-directory lookup (kind, volume, create, buffer, size).
extern "C" int32_t find_directory(int32_t kind, dev_t volume, bool create, char *buffer, int32_t size);
