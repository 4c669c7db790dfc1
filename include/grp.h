/* The group database: one built-in group. */
#ifndef _GRP_H
#define _GRP_H

#include <sys/types.h>

struct group {
    char *gr_name;
    char *gr_passwd;
    int32_t gr_gid;
    char **gr_mem;
};

#ifdef __cplusplus
extern "C" {
#endif

/* Lookups by id or name; getgrent steps through the entries, setgrent restarts the walk and
   endgrent ends it. */
struct group *getgrgid(gid_t gid);
struct group *getgrnam(const char *name);
struct group *getgrent(void);
void setgrent(void);
void endgrent(void);

#ifdef __cplusplus
}
#endif

#endif
