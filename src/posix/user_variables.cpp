// Environment variables as the user and terminal records read them.
#include "posix/users.h"
#include <ctype.h>
#include <stdlib.h>

namespace users {

char *variable_or(const char *name, const char *fallback) {
    char *value = getenv(name);
    return value ? value : const_cast<char *>(fallback);
}

int32_t decimal_value(const char *text) {
    while (isspace((unsigned char)*text)) text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + (uint32_t)(*text++ - '0');
    return (int32_t)(negative ? 0u - value : value);
}

}  // namespace users
