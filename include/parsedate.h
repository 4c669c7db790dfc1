/* Free-form dates: "Fri, 25 Dec 1998 10:30:00 EST", "12/25/98 3pm",
 * "next friday", "tomorrow 10:00", "+2 hours". */
#ifndef _PARSEDATE_H
#define _PARSEDATE_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The time_t of `text`, relative expressions counted from `now` (-1: the
 * current time); -1 when no pattern matches. */
time_t parsedate(const char *text, time_t now);
/* Replaces the pattern table (a null-terminated array kept by reference). */
void set_dateformats(const char **table);
const char **get_dateformats(void);

#ifdef __cplusplus
}
#endif

#endif
