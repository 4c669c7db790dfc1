#include <fcntl.h>
#include <unistd.h>

// The lowest free descriptor at or above 0 on the same open file.
extern "C" int dup(int fd) { return fcntl(fd, F_DUPFD, 0); }
