// putenv: the only way the library changes the environment. The first change
// takes a private copy of the array and of every text in it; from then on
// the array and its texts are heap blocks owned here, and a change either
// replaces one text or replaces the array with one a slot larger (the new
// variable last). putenv always stores a copy of the caller's text.
//
// Every allocation a change needs is made before anything is changed, so a
// failure leaves the environment as it was. The caller's text is never
// written to (a text in read-only memory is fine): the name is looked up by
// its length.
//
// The array installed by the program (or stored in environ later) is never
// freed here: only the array this file made is, and a program that stores
// another array in environ gets a private copy of that one at its next
// change.
#include "string/environment.h"
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

namespace {

// 1 while the array and its texts belong to whoever installed them.
int32_t environment_is_borrowed = 1;
// The array of the private copy, when one was taken.
char **private_array;

// The number of pointers of an array, the terminating null included.
int entry_count(char *const *array) {
    int count = 1;
    if (array != nullptr)
        while (array[count - 1] != nullptr) count++;
    return count;
}

char *copy_text(const char *text) {
    size_t size = strlen(text) + 1;
    char *copy = (char *)malloc(size);
    return copy ? (char *)memcpy(copy, text, size) : nullptr;
}

void free_array(char **array, int texts) {
    for (int index = 0; index < texts; index++) free(array[index]);
    free(array);
}

bool environment_is_private() {
    return environment_is_borrowed == 0 && environ == private_array;
}

bool take_private_copy() {
    int count = entry_count(environ);
    char **copy = (char **)malloc(count * sizeof(char *));
    if (copy == nullptr) return false;
    for (int index = 0; index < count - 1; index++) {
        copy[index] = copy_text(environ[index]);
        if (copy[index] == nullptr) {
            free_array(copy, index);
            return false;
        }
    }
    copy[count - 1] = nullptr;
    environ = private_array = copy;
    environment_is_borrowed = 0;
    return true;
}

// Puts `entry` last into a private array one slot larger.
bool append_entry(char *entry) {
    int count = entry_count(environ);
    char **larger = (char **)malloc((count + 1) * sizeof(char *));
    if (larger == nullptr) return false;
    memcpy(larger, environ, count * sizeof(char *));
    larger[count - 1] = entry;
    larger[count] = nullptr;
    free(environ);
    environ = private_array = larger;
    return true;
}

}  // namespace

extern "C" int putenv(char *text) {
    const char *equals = text ? strchr(text, '=') : nullptr;
    if (equals == nullptr) return -1;

    char *entry = copy_text(text);
    if (entry == nullptr) return -1;
    if (!environment_is_private() && !take_private_copy()) {
        free(entry);
        return -1;
    }

    int index = environment::find_entry(text, equals - text);
    if (index >= 0) {
        free(environ[index]);
        environ[index] = entry;
        return 0;
    }
    if (!append_entry(entry)) {
        free(entry);
        return -1;
    }
    return 0;
}
