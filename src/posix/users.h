// What the built-in user and group records share.
#pragma once
#include <stdint.h>
#include <sys/types.h>

namespace users {

// The value of an environment variable, or `fallback` when it is not set.
char *variable_or(const char *name, const char *fallback);

}  // namespace users
