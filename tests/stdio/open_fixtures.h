/* Fixtures of the opening and positioning tests: scratch files by name
 * (/tmp/tessera-open-<team>-<n>, removed at the end), what a file holds,
 * whether a name exists, and the state of the stream table. */
#ifndef STDIO_OPEN_FIXTURES_H
#define STDIO_OPEN_FIXTURES_H

#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { CALL_OPEN = 0, CALL_CLOSE = 1, CALL_LSEEK = 5 };
enum { KIND_FREE = 0, KIND_FILE = 1, KIND_CONSOLE = 2, KIND_STRING = 3 };
/* A value no call stores in errno, to see that one was left alone. */
#define UNTOUCHED_ERRNO 0x1234

#define SCRATCH_CAPACITY 16
static char scratch_names[SCRATCH_CAPACITY][64];
static int scratch_count;

/* Writes `length` bytes of `content` into the file `name`, replacing it. */
static inline void put_file(const char *name, const char *content, size_t length)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (length)
        write(fd, content, length);
    close(fd);
}

/* A new scratch file holding `content`; its name. */
static inline const char *scratch_path(const char *content)
{
    char *name = scratch_names[scratch_count % SCRATCH_CAPACITY];
    sprintf(name, "/tmp/tessera-open-%d-%c", (int)getpid(), (char)('a' + scratch_count));
    scratch_count++;
    put_file(name, content, strlen(content));
    return name;
}

static inline void remove_scratch_files(void)
{
    for (int i = 0; i < scratch_count && i < SCRATCH_CAPACITY; i++)
        unlink(scratch_names[i]);
}

/* What the file `name` holds (up to 255 bytes), terminated. */
static inline const char *file_content(const char *name)
{
    static char text[256];
    int fd = open(name, O_RDONLY);
    ssize_t length = fd < 0 ? 0 : read(fd, text, sizeof text - 1);
    if (fd >= 0)
        close(fd);
    text[length > 0 ? length : 0] = 0;
    return text;
}

static inline int name_exists(const char *name)
{
    struct stat status;
    return stat(name, &status) == 0;
}

/* Free records of the stream table (kind 0), the standard ones excluded. */
static inline int free_slots(void)
{
    int count = 0;
    for (int i = 3; i < FOPEN_MAX; i++)
        count += _files[i].stream_kind == KIND_FREE;
    return count;
}

#endif
