// The exec family: argument vectors, the PATH search and the kernel's image
// replacement. The kernel takes the program's path as the first argument.
#include "posix/process/path_search.h"
#include "support/posix_edge.h"
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <status.h>
#include <unistd.h>

extern "C" int32_t _kexec_image_(int32_t argc, char *const *argv, char *const *envp);

namespace {

// Argument vectors up to this many entries are copied on the stack, so that
// an exec needs no allocation in the usual case.
constexpr int32_t vector_on_stack = 256;

// Copies the variable arguments from `first` up to the terminating null
// into a vector from malloc; the list is left just past the null.
char **vector_of(const char *first, va_list *arguments) {
    va_list counting;
    va_copy(counting, *arguments);
    size_t count = 0;
    for (const char *argument = first; argument; argument = va_arg(counting, const char *)) count++;
    va_end(counting);
    char **vector = (char **)malloc((count + 1) * sizeof(char *));
    if (!vector) {
        for (size_t i = 0; i < count; i++) va_arg(*arguments, const char *);
        return nullptr;
    }
    const char *argument = first;
    for (size_t i = 0; i < count; i++) {
        vector[i] = (char *)argument;
        argument = va_arg(*arguments, const char *);
    }
    vector[count] = nullptr;
    return vector;
}

}  // namespace

extern "C" {

int execve(const char *path, char *const argv[], char *const envp[]) {
    if (!argv) return posix_edge::fail_with(ERR_BAD_ADDRESS);
    // The kernel takes the path as the first argument. It goes into a copy
    // of the vector: the caller's array stays as it was (it may be constant
    // data, and a caller whose exec fails goes on using it, as a shell does
    // when it tries each folder of PATH with its own buffer as the path).
    int32_t count = 0;
    while (argv[count]) count++;
    if (count == 0) count = 1;  // an empty vector still carries the path
    char *on_stack[vector_on_stack];
    char **vector = on_stack;
    if (count >= vector_on_stack) {
        vector = (char **)malloc((size_t)(count + 1) * sizeof(char *));
        if (!vector) return posix_edge::fail_with(ERR_NO_MEMORY);
    }
    vector[0] = (char *)path;
    for (int32_t i = 1; i < count; i++) vector[i] = argv[i];
    vector[count] = nullptr;
    status_code status = _kexec_image_(count, vector, envp);
    if (vector != on_stack) free(vector);
    return posix_edge::fail_with(status);
}

int execv(const char *path, char *const argv[]) { return execve(path, argv, environ); }

int exect(const char *path, char *const argv[]) {
    char *const *entry = argv;
    while (*entry) entry++;
    return execve(path, argv, entry + 1);
}

int execvp(const char *file, char *const argv[]) {
    char found[path_buffer_size];
    int32_t status = search_path(file, found);
    if (status < 0) return posix_edge::fail_with(status);
    return execve(found, argv, environ);
}

int execl(const char *path, const char *first, ...) {
    va_list arguments;
    va_start(arguments, first);
    char **vector = vector_of(first, &arguments);
    va_end(arguments);
    if (!vector) return posix_edge::fail_with(ERR_NO_MEMORY);
    return execve(path, vector, environ);
}

int execle(const char *path, const char *first, ...) {
    va_list arguments;
    va_start(arguments, first);
    char **vector = vector_of(first, &arguments);
    char *const *environment = va_arg(arguments, char *const *);
    va_end(arguments);
    if (!vector) return posix_edge::fail_with(ERR_NO_MEMORY);
    return execve(path, vector, environment);
}

int execlp(const char *file, const char *first, ...) {
    char found[path_buffer_size];
    int32_t status = search_path(file, found);
    if (status < 0) return posix_edge::fail_with(status);
    va_list arguments;
    va_start(arguments, first);
    char **vector = vector_of(first, &arguments);
    va_end(arguments);
    if (!vector) return posix_edge::fail_with(ERR_NO_MEMORY);
    return execve(found, vector, environ);
}

}  // extern "C"
