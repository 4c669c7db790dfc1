// The PATH search (see path_search.h).
#include "posix/process/path_search.h"
#include <fcntl.h>
#include <status.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr const char default_path[] = "/bin:./";

// element + "/" (unless empty or already ending with one) + name, when it
// fits with its terminator.
bool build_candidate(const char *element, size_t length, const char *name, char *out) {
    bool slash = length > 0 && element[length - 1] != '/';
    size_t name_length = strlen(name);
    if (length + slash + name_length + 1 > path_buffer_size) return false;
    memcpy(out, element, length);
    if (slash) out[length] = '/';
    memcpy(out + length + slash, name, name_length + 1);
    return true;
}

bool opens(const char *candidate) {
    int fd = open(candidate, O_RDONLY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

int32_t search_path(const char *name, char found[path_buffer_size]) {
    if (!name || !*name) return ERR_ENTRY_NOT_FOUND;
    // A name with a slash anywhere ("/bin/sh", "./tool", "../gawk") names its
    // file already; searching PATH for "./tool" would find a different
    // program under a PATH element, or none.
    if (strchr(name, '/') != nullptr) {
        if (strlen(name) >= path_buffer_size) return ERR_NAME_TOO_LONG;
        strcpy(found, name);
        return 0;
    }
    const char *path = getenv("PATH");
    if (!path || !*path) path = default_path;
    for (const char *element = path;;) {
        const char *end = strchr(element, ':');
        size_t length = end ? (size_t)(end - element) : strlen(element);
        if (build_candidate(element, length, name, found) && opens(found)) return 0;
        if (!end) break;
        element = end + 1;
    }
    return ERR_ENTRY_NOT_FOUND;
}
