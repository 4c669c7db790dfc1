/*
 * Finds a value by scanning environ for the first entry that begins with the name followed at once
 * by '='.
 */
#include "support/environment_value.h"
#include <stdlib.h>
#include <string.h>

const char *environment_value(const char *name) {
    if (!environ || !name) return nullptr;
    size_t length = strlen(name);
    for (char **entry = environ; *entry; entry++)
        if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
    return nullptr;
}
