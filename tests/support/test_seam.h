/* The kernel's test seam, for tests that check what reaches the kernel. */
#ifndef TEST_SEAM_H
#define TEST_SEAM_H

#include <stdint.h>
#include "seam.h"  /* the kernel's SeamOperation and SeamTraceEntry */

#ifdef __cplusplus
extern "C" {
#endif

int32_t kernel_seam(int32_t operation, uint32_t a, uint32_t b, uint32_t c);
/* Enters the kernel with any call number and three argument words. */
int64_t gate_call(uint32_t number, uint32_t a, uint32_t b, uint32_t c);

#ifdef __cplusplus
}
#endif

static inline void seam_reset(void) { kernel_seam(SEAM_RESET, 0, 0, 0); }
static inline void seam_fail(uint32_t number, int32_t code, int32_t times)
{
    kernel_seam(SEAM_FAIL, number, (uint32_t)code, (uint32_t)times);
}
static inline int32_t seam_count(int32_t number) { return kernel_seam(SEAM_COUNT, (uint32_t)number, 0, 0); }
/* The newest call of `number` in the trace, or 0 if there is none. */
static inline int seam_last_call(uint32_t number, struct SeamTraceEntry *out)
{
    struct SeamTraceEntry entries[SEAM_TRACE_DEPTH];
    int32_t count = kernel_seam(SEAM_TRACE, (uint32_t)entries, SEAM_TRACE_DEPTH, 0);
    for (int32_t i = count - 1; i >= 0; i--) {
        if (entries[i].number == number) {
            *out = entries[i];
            return 1;
        }
    }
    return 0;
}

#endif
