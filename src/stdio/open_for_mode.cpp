// The descriptor open that follows from a mode block:
//   r 0x8100   w 0x8601   a 0x8A01   r+ 0x8102   w+ 0x8602   a+ 0x8A02
// ("b" changes nothing here).
#include "stdio/opening.h"
#include <fcntl.h>

namespace {

// Added for a file that must exist, and added to every mode. Both go to the
// kernel as they are; what they mean is the kernel's. (The first has the
// value of O_EXCL, which the kernel honours only together with O_CREAT.)
constexpr int existing_file_flag = 0x100;
constexpr int stream_open_flag = 0x8000;

}  // namespace

int open_flags_for(const ModeBlock &mode) {
    int flags = 0;
    switch (mode.create_rule) {
    case 0: flags = existing_file_flag; break;
    case 1: flags = O_CREAT; break;
    default: flags = O_CREAT | O_TRUNC; break;
    }
    uint8_t read_write = mode.access & (access_read | access_write);
    if (read_write == access_write) flags |= O_WRONLY;
    if (read_write == (access_read | access_write)) flags |= O_RDWR;
    if (mode.access & access_append) flags |= O_APPEND;
    return flags | stream_open_flag;
}

int open_for_mode(const char *name, const ModeBlock &mode, int *descriptor) {
    int flags = open_flags_for(mode);
    int opened = (flags & O_CREAT) ? open(name, flags, new_file_mode) : open(name, flags);
    if (opened == -1) return 1;
    *descriptor = opened;
    return 0;
}
