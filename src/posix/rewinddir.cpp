// The kernel's answer is handed back as it is; errno is not touched. Entries
// read ahead belong to the old position and are dropped.
#include "kernel/syscalls.h"
#include "posix/directory_stream.h"
#include <dirent.h>

extern "C" int rewinddir(DIR *directory) {
    if (!directory) return ERR_FILE_ERROR;
    directory_stream::drop_read_ahead(directory_stream::of(directory));
    return _krewinddir_(directory->fd);
}
