/* The periodic full check at level 10, every third debug call: damage to a
 * live block and a write into a purgatory block are reported without the
 * damaged blocks being touched again. */
#include "debug_heap_fixtures.h"
#include <stdlib.h>

int main(void)
{
    CHECK_EQ(mcheck(record_report), 0);
    harness_group("every third debug call checks every live and purgatory block");
    char *damaged = malloc(6);
    forget_reports();
    damaged[6] = 0;
    for (int i = 0; i < 3; i++) free(malloc(1));
    CHECK(report_count >= 1);
    CHECK_EQ(reports[0], MCHECK_TAIL);
    damaged[6] = 0x77;                                /* the guard's first byte, restored */
    forget_reports();

    char *freed = malloc(6);
    free(freed);
    freed[0] = 'w';
    for (int i = 0; i < 2; i++) free(malloc(1));
    CHECK(report_count >= 1);
    CHECK_EQ(reports[0], MCHECK_FREED_WRITTEN);
    return harness_finish();
}
