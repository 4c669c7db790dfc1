// Host results to the system's status codes.
#pragma once
#include <stdint.h>

namespace kernel {
// Turns a failed host call's result (-errno) into the system's status code.
int32_t status_from_host(long result);
// A host result: non-negative values pass, failures become status codes.
inline int32_t host_result(long result) {
    return (unsigned long)result > (unsigned long)-4096 ? status_from_host(result) : (int32_t)result;
}
}  // namespace kernel
