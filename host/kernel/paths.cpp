// The kernel's mount table: "/boot" is the system's root directory, a folder
// the kernel is told about with the TESSERA_BOOT setting; every other path
// reaches the host unchanged.
#include "paths.h"
#include "support.h"
#include <status.h>

namespace kernel {

int32_t to_host_path(const char *path, char *host) {
    const char *boot = setting("TESSERA_BOOT");
    size_t length = strlen(path);
    if (boot && starts_with(path, "/boot") && (path[5] == 0 || path[5] == '/')) {
        size_t boot_length = strlen(boot);
        if (boot_length + length - 5 >= (size_t)host_path_capacity) return ERR_NAME_TOO_LONG;
        memcpy(host, boot, boot_length);
        memcpy(host + boot_length, path + 5, length - 5 + 1);
        return 0;
    }
    if (length >= (size_t)host_path_capacity) return ERR_NAME_TOO_LONG;
    memcpy(host, path, length + 1);
    return 0;
}

}  // namespace kernel
