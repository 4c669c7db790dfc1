/* Terminal attributes on a real pseudo-terminal: the driver's requests read
 * and write the host terminal's modes, speeds and window size. Run by
 * pseudo_terminal.cmake with a pseudo-terminal as standard input and
 * output; it prints two marker lines, one in raw mode and one after the
 * modes are restored, which the driver checks for the output processing
 * (newline to carriage return and newline) being off and then on again. */
#include "harness.h"
#include <errno.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static struct termios read_attributes(void)
{
    struct termios attributes;
    memset(&attributes, 0x5A, sizeof attributes);
    CHECK_EQ(ioctl(0, TCGETA, &attributes), 0);
    return attributes;
}

static void raw_mode_and_back(void)
{
    harness_group("raw mode and back");
    CHECK_EQ(isatty(0), 1);
    struct termios saved = read_attributes();
    CHECK(saved.c_lflag & ICANON);
    CHECK(saved.c_oflag & OPOST);
    CHECK_EQ(saved.c_line, 0);

    struct termios raw = saved;
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    CHECK_EQ(tcsetattr(0, TCSAFLUSH, &raw), 0);

    struct termios now = read_attributes();
    CHECK_EQ(now.c_iflag, raw.c_iflag);
    CHECK_EQ(now.c_oflag, raw.c_oflag);
    CHECK_EQ(now.c_cflag, raw.c_cflag);
    CHECK_EQ(now.c_lflag, raw.c_lflag);
    CHECK_EQ(now.c_cc[VMIN], 1);
    CHECK_EQ(now.c_cc[VTIME], 0);
    CHECK_EQ(memcmp(now.c_cc, raw.c_cc, NCCS), 0);
    write(1, "raw[a\nb]\n", 9);

    CHECK_EQ(tcsetattr(0, TCSADRAIN, &saved), 0);
    now = read_attributes();
    CHECK_EQ(now.c_iflag, saved.c_iflag);
    CHECK_EQ(now.c_oflag, saved.c_oflag);
    CHECK_EQ(now.c_lflag, saved.c_lflag);
    CHECK_EQ(now.c_cflag, saved.c_cflag);
    CHECK_EQ(memcmp(now.c_cc, saved.c_cc, NCCS), 0);
    write(1, "cooked[a\nb]\n", 12);
}

static void speeds(void)
{
    harness_group("line speeds");
    struct termios saved = read_attributes();
    /* The emulator this runs under passes the host's speeds up to
     * B230400 through its own translation. */
    static const speed_t codes[] = {B50, B300, B9600, B19200, B38400, B57600, B115200, B230400, B0};
    for (size_t i = 0; i < sizeof codes / sizeof codes[0]; i++) {
        struct termios attributes = saved;
        CHECK_EQ(cfsetospeed(&attributes, codes[i]), 0);
        CHECK_EQ(tcsetattr(0, TCSANOW, &attributes), 0);
        struct termios now = read_attributes();
        CHECK_EQ(cfgetospeed(&now), codes[i]);
        CHECK_EQ(cfgetispeed(&now), codes[i]);
        /* The speed is its own field: nothing else of the word changed. */
        CHECK_EQ(now.c_cflag & ~CBAUD, saved.c_cflag & ~CBAUD);
    }
    /* Code 31 has no speed: the driver refuses it and changes nothing. */
    struct termios attributes = read_attributes();
    speed_t before = cfgetospeed(&attributes);
    CHECK_EQ(cfsetospeed(&attributes, 31), 0);
    errno = 0;
    CHECK_EQ(tcsetattr(0, TCSANOW, &attributes), -1);
    CHECK_EQ(errno, EINVAL);
    attributes = read_attributes();
    CHECK_EQ(cfgetospeed(&attributes), before);
    CHECK_EQ(tcsetattr(0, TCSANOW, &saved), 0);
}

static void character_sizes(void)
{
    harness_group("line settings and control characters");
    /* A pseudo-terminal keeps eight-bit characters without parity whatever
     * it is asked; the other line settings go through. */
    struct termios saved = read_attributes();
    CHECK_EQ(saved.c_cflag & CSIZE, CS8);
    struct termios attributes = saved;
    attributes.c_cflag ^= CSTOPB | PARODD | CLOCAL | HUPCL;
    CHECK_EQ(tcsetattr(0, TCSANOW, &attributes), 0);
    struct termios now = read_attributes();
    CHECK_EQ(now.c_cflag, attributes.c_cflag);

    attributes = saved;
    for (int i = 0; i < NCCS; i++)
        attributes.c_cc[i] = (cc_t)(i + 1);
    CHECK_EQ(tcsetattr(0, TCSANOW, &attributes), 0);
    now = read_attributes();
    for (int i = 0; i < NCCS; i++)
        CHECK_EQ(now.c_cc[i], i + 1);
    CHECK_EQ(tcsetattr(0, TCSANOW, &saved), 0);
}

static void window_size(void)
{
    harness_group("window size");
    struct winsize saved, size = {40, 132, 0, 0}, now;
    CHECK_EQ(ioctl(0, TIOCGWINSZ, &saved), 0);
    CHECK_EQ(ioctl(0, TIOCSWINSZ, &size), 0);
    memset(&now, 0, sizeof now);
    CHECK_EQ(ioctl(0, TIOCGWINSZ, &now), 0);
    CHECK_EQ(now.ws_row, 40);
    CHECK_EQ(now.ws_col, 132);
    CHECK_EQ(ioctl(0, TIOCSWINSZ, &saved), 0);
    /* A null record is a bad address, not a crash. */
    CHECK_EQ(ioctl(0, TCGETA, NULL), -1);
    CHECK_EQ(errno, EFAULT);
}

int main(void)
{
    raw_mode_and_back();
    speeds();
    character_sizes();
    window_size();
    return harness_finish();
}
