/* Terminal attributes. The attribute record is exchanged with the terminal
 * driver through ioctl: TCGETA reads it, TCSETA, TCSETAW and TCSETAF write
 * it (at once, after output has drained, after output has drained and
 * pending input was discarded). */
#ifndef _TERMIOS_H
#define _TERMIOS_H

#include <sys/types.h>

typedef uint32_t tcflag_t;
typedef unsigned char cc_t;
typedef uint32_t speed_t;

#define NCCS 12

/* The attribute record, 32 bytes. Input and output speed are one field:
 * the low five bits of c_cflag. */
struct termios {
    tcflag_t c_iflag;  /* input modes */
    tcflag_t c_oflag;  /* output modes */
    tcflag_t c_cflag;  /* control modes, line speed in the low bits */
    tcflag_t c_lflag;  /* local modes */
    char c_line;       /* line discipline: always 0 */
    cc_t c_cc[NCCS];   /* control characters */
    char c_reserved[3];
};

/* The window size of a terminal. */
struct winsize {
    unsigned short ws_row;
    unsigned short ws_col;
    unsigned short ws_xpixel;
    unsigned short ws_ypixel;
};

/* ioctl requests of the terminal driver. */
#define TCGETA     0x8000
#define TCSETA     0x8001
#define TCSETAF    0x8002
#define TCSETAW    0x8003
#define TIOCGWINSZ 0x8004
#define TIOCSWINSZ 0x8005

/* Indices of c_cc. */
#define VINTR  0
#define VQUIT  1
#define VERASE 2
#define VKILL  3
#define VEOF   4
#define VEOL   5
#define VEOL2  6
#define VSTART 7
#define VSTOP  8
#define VSUSP  9
#define VMIN   10
#define VTIME  11

/* c_iflag */
#define IGNBRK  0x0001
#define BRKINT  0x0002
#define IGNPAR  0x0004
#define PARMRK  0x0008
#define INPCK   0x0010
#define ISTRIP  0x0020
#define INLCR   0x0040
#define IGNCR   0x0080
#define ICRNL   0x0100
#define IUCLC   0x0200
#define IXON    0x0400
#define IXANY   0x0800
#define IXOFF   0x1000

/* c_oflag */
#define OPOST   0x0001
#define OLCUC   0x0002
#define ONLCR   0x0004
#define OCRNL   0x0008
#define ONOCR   0x0010
#define ONLRET  0x0020
#define OFILL   0x0040
#define OFDEL   0x0080

/* c_cflag: the line speed, then the line settings. */
#define CBAUD   0x001F
#define CSIZE   0x0060
#define CS5     0x0000
#define CS6     0x0020
#define CS7     0x0040
#define CS8     0x0060
#define CSTOPB  0x0080
#define CREAD   0x0100
#define PARENB  0x0200
#define PARODD  0x0400
#define HUPCL   0x0800
#define CLOCAL  0x1000
#define CRTSCTS 0x2000

/* c_lflag */
#define ISIG    0x0001
#define ICANON  0x0002
#define XCASE   0x0004
#define ECHO    0x0008
#define ECHOE   0x0010
#define ECHOK   0x0020
#define ECHONL  0x0040
#define NOFLSH  0x0080
#define TOSTOP  0x0100
#define IEXTEN  0x0200
#define ECHOCTL 0x0400
#define ECHOKE  0x0800

/* Line speed codes. */
#define B0       0
#define B50      1
#define B75      2
#define B110     3
#define B134     4
#define B150     5
#define B200     6
#define B300     7
#define B600     8
#define B1200    9
#define B1800    10
#define B2400    11
#define B4800    12
#define B9600    13
#define B19200   14
#define B38400   15
#define B57600   16
#define B115200  17
#define B230400  18
#define B460800  19
#define B500000  20
#define B576000  21
#define B921600  22
#define B1000000 23
#define B1152000 24
#define B1500000 25
#define B2000000 26
#define B2500000 27
#define B3000000 28
#define B3500000 29
#define B4000000 30

/* tcsetattr actions */
#define TCSANOW   1
#define TCSADRAIN 2
#define TCSAFLUSH 4

/* tcflush and tcflow arguments */
#define TCIFLUSH  0
#define TCOFLUSH  1
#define TCIOFLUSH 2
#define TCOOFF    0
#define TCOON     1
#define TCIOFF    2
#define TCION     3

#ifdef __cplusplus
extern "C" {
#endif

int tcsetattr(int fd, int action, const struct termios *attributes);
int tcsendbreak(int fd, int duration);
int tcdrain(int fd);
int tcflow(int fd, int action);
int tcflush(int fd, int queue);
speed_t cfgetispeed(const struct termios *attributes);
speed_t cfgetospeed(const struct termios *attributes);
int cfsetispeed(struct termios *attributes, speed_t speed);
int cfsetospeed(struct termios *attributes, speed_t speed);

#ifdef __cplusplus
}
#endif

#endif
