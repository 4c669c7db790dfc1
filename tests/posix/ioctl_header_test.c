/* Programs ask for ioctl through <sys/ioctl.h>; that header and the ones
 * that also speak of it (<unistd.h>, <termios.h>) must agree, and the call
 * they name is the descriptor layer's own. */
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "harness.h"

int main(void)
{
    harness_group("ioctl through <sys/ioctl.h>");
    struct winsize size;
    int fd = open("/dev/null", O_RDWR);
    CHECK(fd >= 0);
    errno = 0;
    CHECK_EQ(ioctl(fd, TIOCGWINSZ, &size), -1);
    CHECK(errno != 0);
    CHECK_EQ(close(fd), 0);
    errno = 0;
    CHECK_EQ(ioctl(fd, TCGETA, &size), -1);
    CHECK_EQ(errno, EBADF);
    return harness_finish();
}
