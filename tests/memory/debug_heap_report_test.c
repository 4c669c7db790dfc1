/* The default report at level 1 (MALLOC_DEBUG=yes reads as 1): the message
 * that reaches the debugger names the block and ends with the seven call
 * addresses of its allocation; a double free is reported and not passed on
 * to the heap. */
#include "../runtime/runtime_fixtures.h"
#include "debug_heap_fixtures.h"
#include <stdio.h>

int main(void)
{
    harness_group("the default report's text");
    char *p = malloc(5);
    debug_output_clear();
    p[5] = 0;
    CHECK_EQ(mprobe(p), 0);
    char expected[512];
    struct block_header *h = header_of(p);
    int length = sprintf(expected,
                         "debugger: Memory clobbered beyond end of allocation: ptr @ 0x%x, size = 5\n"
                         "call chain of block allocation: ",
                         (unsigned)(uintptr_t)p);
    for (int i = 0; i < 7; i++) length += sprintf(expected + length, " 0x%x", h->call_addresses[i]);
    sprintf(expected + length, "\n");
    CHECK_TEXT(debug_output_text(), expected);
    p[5] = 0x77;

    harness_group("level 1: freed blocks go back at once; a second free is only reported");
    free(p);
    debug_output_clear();
    /* The heap has reused the header for its own links by now: the block is
     * reported by its address and not released a second time. */
    free(p);
    sprintf(expected, "ptr @ 0x%x, size = ", (unsigned)(uintptr_t)p);
    CHECK(strstr(debug_output_text(), expected) != NULL);
    char *q = malloc(5), *r = malloc(5);
    CHECK(q != r);                                    /* the heap did not hand p out twice */
    return harness_finish();
}
