// What other kernel units ask of the volume table.
#pragma once
#include <stdint.h>

namespace kernel {
// The host folder at the root of the system's volume `device` (the boot
// folder, or a host volume's mount point), host_path_capacity bytes.
int32_t volume_root(int32_t device, char *host_path);
}  // namespace kernel
