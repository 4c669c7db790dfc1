// Environment variables as the user and terminal records read them.
#include "posix/users.h"
#include <ctype.h>
#include <stdlib.h>

namespace users {

char *variable_or(const char *name, const char *fallback) {
    char *value = getenv(name);
    return value ? value : const_cast<char *>(fallback);
}

}  // namespace users
