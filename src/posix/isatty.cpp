// isatty: whether the terminal driver answers a request for the attribute
// record. A descriptor that is not a terminal is an ordinary answer, so
// errno is left as it was.
#include <errno.h>
#include <termios.h>
#include <unistd.h>

extern "C" int isatty(int fd) {
    int saved = errno;
    struct termios scratch;
    int result = ioctl(fd, TCGETA, &scratch);
    errno = saved;
    return result == 0;
}
