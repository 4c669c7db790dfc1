// The line speed of an attribute record: one code for input and output, in
// the low five bits of the control modes.
#include "support/posix_edge.h"
#include <status.h>
#include <stddef.h>
#include <termios.h>

// The attribute record crosses to the terminal driver: 32 bytes, the
// control modes at byte 8.
static_assert(sizeof(struct termios) == 32);
static_assert(offsetof(struct termios, c_cflag) == 8);

extern "C" {

speed_t cfgetispeed(const struct termios *attributes) { return attributes->c_cflag & CBAUD; }

speed_t cfgetospeed(const struct termios *attributes) { return attributes->c_cflag & CBAUD; }

// The input speed is the output speed; setting it alone does nothing.
int cfsetispeed(struct termios *, speed_t) { return 0; }

// Only the speed's low byte counts: codes above 31 are refused.
int cfsetospeed(struct termios *attributes, speed_t speed) {
    uint32_t code = speed & 0xFF;
    if (code & ~(uint32_t)CBAUD) return posix_edge::fail_with(ERR_BAD_VALUE);
    attributes->c_cflag = (attributes->c_cflag & ~(uint32_t)CBAUD) | code;
    return 0;
}

}  // extern "C"
