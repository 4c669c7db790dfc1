// tcsetattr: the attribute record to the terminal driver, at once, after
// the output has drained, or after that with pending input discarded.
#include <termios.h>
#include <unistd.h>

extern "C" int tcsetattr(int fd, int action, const struct termios *attributes) {
    switch (action) {
    case TCSANOW: return ioctl(fd, TCSETA, attributes);
    case TCSADRAIN: return ioctl(fd, TCSETAW, attributes);
    case TCSAFLUSH: return ioctl(fd, TCSETAF, attributes);
    default: return -1;  // errno is not set
    }
}
