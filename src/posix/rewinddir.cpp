// The kernel's answer is handed back as it is; errno is not touched.
#include "kernel/syscalls.h"
#include <dirent.h>

extern "C" int rewinddir(DIR *directory) {
    if (!directory) return ERR_FILE_ERROR;
    return _krewinddir_(directory->fd);
}
