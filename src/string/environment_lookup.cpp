// The entry rule of the environment: an entry matches a name when it starts
// with the name's bytes followed by "="; the first match wins, and an empty
// name matches an entry that begins with "=".
#include "string/environment.h"
#include <stdlib.h>
#include <string.h>

namespace environment {

int find_entry(const char *name, size_t length) {
    if (environ == nullptr) return -1;
    for (int index = 0; environ[index] != nullptr; index++) {
        const char *entry = environ[index];
        if (strncmp(entry, name, length) == 0 && entry[length] == '=') return index;
    }
    return -1;
}

}  // namespace environment
