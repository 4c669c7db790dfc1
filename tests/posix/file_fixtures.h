/* Small helpers of the path, status and directory tests: text without the
 * library's string functions, and a scratch folder of the test's own. */
#ifndef POSIX_FILE_FIXTURES_H
#define POSIX_FILE_FIXTURES_H

#include <stddef.h>
#include <sys/stat.h>
#include <unistd.h>

/* A value no wrapper ever stores: shows that errno was left alone. */
#define ERRNO_UNTOUCHED 0x5EED

enum {
    CALL_OPENDIR = 12, CALL_CLOSEDIR = 15, CALL_REWINDDIR = 23, CALL_READDIR = 28, CALL_MKDIR = 30,
    CALL_SYMLINK = 31, CALL_READLINK = 35, CALL_RENAME = 38, CALL_UNLINK = 39, CALL_RSTAT = 48,
    CALL_MOUNT = 49, CALL_UNMOUNT = 64, CALL_WSTAT = 75, CALL_CHDIR = 87, CALL_ACCESS = 88,
    CALL_STATFS = 95, CALL_RMDIR = 96, CALL_LINK = 110,
};

static inline size_t text_length(const char *text)
{
    size_t length = 0;
    while (text[length])
        length++;
    return length;
}

static inline int same_text(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

/* out = first + second (+ third), all of which fit. */
static inline char *join(char *out, const char *first, const char *second, const char *third)
{
    size_t length = 0;
    for (const char *part = first; *part; part++)
        out[length++] = *part;
    for (const char *part = second; part && *part; part++)
        out[length++] = *part;
    for (const char *part = third; part && *part; part++)
        out[length++] = *part;
    out[length] = 0;
    return out;
}

/* `prefix` followed by the team's id: a name no parallel test uses. */
static inline char *unique_name(char *out, const char *prefix)
{
    char digits[12];
    int count = 0;
    unsigned pid = (unsigned)getpid();
    do {
        digits[count++] = (char)('0' + pid % 10);
        pid /= 10;
    } while (pid);
    size_t length = 0;
    while (prefix[length]) {
        out[length] = prefix[length];
        length++;
    }
    while (count)
        out[length++] = digits[--count];
    out[length] = 0;
    return out;
}

#endif
