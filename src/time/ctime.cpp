/*
 * Formats the local breakdown of `when` as asctime text; both steps return static storage shared
 * with later calls.
 */
#include <time.h>

extern "C" char *ctime(const time_t *when) {
    return asctime(localtime(when));
}
