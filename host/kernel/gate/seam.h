// The kernel's test seam, reached through the private call SEAM_CALL:
//   seam(SEAM_FAIL, number, code, times)  make call `number` answer `code`
//                                         (times 0: until reset)
//   seam(SEAM_RESET)                      forget failures, trace and counts
//   seam(SEAM_TRACE, entries, capacity)   copy the newest calls, oldest first;
//                                         returns how many were copied
//   seam(SEAM_COUNT, number)              calls of `number` since the reset
//                                         (-1: calls of every number)
// Calls forced to fail that report through a status word (the transfer
// calls) return a count of 0 and store the code in that word.
// The setting TESSERA_SEAM_FAIL="number:code[:times[:let_through]]" arms one
// failure before any image runs (let_through calls pass first), for the
// failures of start-up.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum SeamOperation { SEAM_FAIL = 1, SEAM_RESET = 2, SEAM_TRACE = 3, SEAM_COUNT = 4 };

enum { SEAM_TRACE_ARGUMENTS = 7, SEAM_TRACE_DEPTH = 64 };

struct SeamTraceEntry {
    uint32_t number;
    uint32_t arguments[SEAM_TRACE_ARGUMENTS];
};

#ifdef __cplusplus
}
static_assert(sizeof(SeamTraceEntry) == 32);
#endif
