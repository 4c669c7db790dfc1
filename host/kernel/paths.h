// Paths of the system to paths of the host.
#pragma once
#include <stdint.h>

namespace kernel {
constexpr int host_path_capacity = 1024 + 256;
// Copies `path` as the host sees it into `host` (host_path_capacity bytes);
// returns 0 or a status code.
int32_t to_host_path(const char *path, char *host);
}  // namespace kernel
