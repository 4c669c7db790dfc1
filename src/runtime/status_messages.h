#pragma once
#include <stdint.h>
// The message of a status code, or null for a value that is no code.
const char *status_message(int32_t code);
