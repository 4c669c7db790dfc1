/* Command-line options: short options, and long options with unique-prefix
 * abbreviation. */
#ifndef _GETOPT_H
#define _GETOPT_H

#ifdef __cplusplus
extern "C" {
#endif

/* One long option; an array of them ends with a record whose name is null.
 * 16 bytes. */
struct option {
    const char *name;
    int has_arg;   /* no_argument, required_argument or optional_argument */
    int *flag;     /* when not null, val is stored here and 0 returned */
    int val;
};

#define no_argument       0
#define required_argument 1
#define optional_argument 2

extern char *optarg;
extern int optind;
extern int opterr;
extern int optopt;

int getopt(int argc, char *const *argv, const char *optstring);
int getopt_long(int argc, char *const *argv, const char *optstring, const struct option *longopts,
                int *longindex);
int getopt_long_only(int argc, char *const *argv, const char *optstring, const struct option *longopts,
                     int *longindex);

#ifdef __cplusplus
}
#endif

#endif
