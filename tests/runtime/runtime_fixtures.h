/* Fixtures of the thread and debug-output tests: the kernel's debug output
 * read back from the file that the test's TESSERA_DEBUG_OUTPUT setting
 * names, a standard stream pointed at a scratch file for a while, and a
 * main heap that has run out of memory. */
#ifndef RUNTIME_FIXTURES_H
#define RUNTIME_FIXTURES_H

#include "harness.h"
#include "test_seam.h"
#include <fcntl.h>
#include <malloc.h>
#include <native.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define CALL_RESIZE_AREA 8

/* ---- the kernel's debug output */

static inline const char *debug_output_path(void)
{
    static const char name[] = "TESSERA_DEBUG_OUTPUT=";
    for (char **entry = environ; entry && *entry; entry++)
        if (strncmp(*entry, name, sizeof name - 1) == 0)
            return *entry + sizeof name - 1;
    return NULL;
}

/* Empties the file; the kernel appends, so what follows lands at its start. */
static inline void debug_output_clear(void)
{
    const char *path = debug_output_path();
    int fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (fd >= 0)
        close(fd);
}

/* Everything written since the last clear, terminated. */
static inline const char *debug_output_text(void)
{
    static char text[32768];
    const char *path = debug_output_path();
    int fd = path ? open(path, O_RDONLY, 0) : -1;
    ssize_t length = fd >= 0 ? read_pos(fd, 0, text, sizeof text - 1) : -1;
    if (fd >= 0)
        close(fd);
    text[length > 0 ? length : 0] = 0;
    return text;
}

static inline int debug_output_has(const char *line)
{
    return strstr(debug_output_text(), line) != NULL;
}

/* ---- a standard stream captured in a scratch file */

static char capture_name[64];
static int capture_fd = -1;

static inline void capture_begin(FILE *stream)
{
    strcpy(capture_name, "/tmp/tessera-runtime-capture-");
    size_t length = strlen(capture_name);
    unsigned pid = (unsigned)getpid();
    for (unsigned digits = pid; digits; digits /= 10)
        length++;
    capture_name[length] = 0;
    for (size_t at = length; pid; pid /= 10)
        capture_name[--at] = (char)('0' + pid % 10);
    capture_fd = open(capture_name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    fflush(stream);
    stream->descriptor = capture_fd;
}

/* Gives the stream back its descriptor; returns what it wrote meanwhile. */
static inline const char *capture_end(FILE *stream, int descriptor)
{
    static char text[8192];
    fflush(stream);
    stream->descriptor = descriptor;
    ssize_t length = read_pos(capture_fd, 0, text, sizeof text - 1);
    text[length > 0 ? length : 0] = 0;
    close(capture_fd);
    unlink(capture_name);
    capture_fd = -1;
    return text;
}

/* ---- a main heap without memory: the heap area cannot grow, and every
 * block and fragment left in it is taken. */

static void *hoard;

static inline void exhaust_heap(void)
{
    seam_fail(CALL_RESIZE_AREA, ERR_NO_MEMORY, 0);
    for (size_t size = 1u << 24; size >= 8; size /= 2) {
        void *block;
        while ((block = malloc(size)) != NULL) {
            *(void **)block = hoard;
            hoard = block;
        }
    }
}

static inline void restore_heap(void)
{
    seam_reset();
    while (hoard) {
        void *next = *(void **)hoard;
        free(hoard);
        hoard = next;
    }
}

#endif
