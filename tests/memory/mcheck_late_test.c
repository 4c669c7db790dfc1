/* Without MALLOC_DEBUG: mprobe answers -1, and an mcheck after the first
 * allocation cannot install the debugging heap. */
#include "debug_heap_fixtures.h"
#include <stdlib.h>

int main(void)
{
    harness_group("mcheck too late, mprobe without a debugging heap");
    char *p = malloc(4);
    CHECK_EQ(mprobe(p), -1);
    CHECK_EQ(mcheck(record_report), -1);
    CHECK_EQ(mprobe(p), -1);
    free(p);
    CHECK_NO_REPORT();
    return harness_finish();
}
