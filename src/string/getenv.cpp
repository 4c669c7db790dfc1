// getenv: the value part of the first matching entry, inside the entry
// itself (not a copy), or null.
#include "string/environment.h"
#include <stdlib.h>
#include <string.h>

extern "C" char *getenv(const char *name) {
    if (name == nullptr) return nullptr;
    size_t length = strlen(name);
    int index = environment::find_entry(name, length);
    return index < 0 ? nullptr : environ[index] + length + 1;
}
