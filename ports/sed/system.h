/* Included first (-include) in the tessera build of sed only: what the
 * portability library that sed carries asks of the C library in three
 * places where it knows each system's stream record or start-up words by
 * name, and which this system has under other names.
 *
 * isblank: a space or a tab, as in the "C" locale (the only one here). The
 * regular-expression code takes its address for the [:blank:] class.
 *
 * __fpending: the bytes written into a stream's buffer and not yet handed
 * to its descriptor; close_stdout asks it to tell whether closing can still
 * lose output. The stream record is public: a stream that is writing holds
 * them between buf_base and buf_next.
 *
 * __fwriting: whether the stream's last transfer was a write, or it cannot
 * read at all (the record's direction and access bits).
 *
 * getprogname: the last component of the program's first argument, which
 * the start-up code keeps in argv_save.
 *
 * The build's configuration header comes first, as the portability
 * library's own headers (found before the system's) require; this file is
 * therefore given to make, not to configure. */
#ifndef TESSERA_SED_SYSTEM_H
#define TESSERA_SED_SYSTEM_H

#include <config.h>
#include <stddef.h>
#include <stdio.h>

static inline int isblank(int c) { return c == ' ' || c == '\t'; }

static inline size_t __fpending(FILE *stream)
{
    const unsigned char writing = 1;
    if (stream->direction != writing) return 0;
    return (size_t)(stream->buf_next - stream->buf_base);
}

static inline int __fwriting(FILE *stream)
{
    const unsigned char writing = 1, may_read = 1;
    return stream->direction == writing || !(stream->access & may_read);
}

extern char **argv_save;

static inline const char *getprogname(void)
{
    const char *name, *at;
    if (argv_save == NULL || argv_save[0] == NULL) return "?";
    name = argv_save[0];
    for (at = name; *at != '\0'; at++)
        if (*at == '/') name = at + 1;
    return name;
}

#endif
