// strdup: a copy in memory from malloc, to be released with free. Null for
// a null string or when the allocation fails.
#include <malloc.h>
#include <string.h>

extern "C" char *strdup(const char *text) {
    if (text == nullptr) return nullptr;
    size_t size = strlen(text) + 1;
    char *copy = (char *)malloc(size);
    if (copy == nullptr) return nullptr;
    return (char *)memcpy(copy, text, size);
}
