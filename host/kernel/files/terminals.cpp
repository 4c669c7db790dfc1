// The terminal driver over the host's terminals. The system's attribute
// record (32 bytes, the line speed a five-bit code in the control modes)
// and the host's (36 bytes, its own flag bits, speed codes and control
// character places) are two records with one conversion each way. A write
// starts from the host's current record, so the host settings the system
// has no word for are kept as they are.
#include "core/errors.h"
#include "core/linux.h"
#include "files/terminals.h"
#include <stddef.h>
#include <status.h>
#include <termios.h>

namespace {

// The host's attribute record as its terminal requests exchange it.
struct LinuxTermios {
    uint32_t iflag, oflag, cflag, lflag;
    uint8_t line;
    uint8_t control[19];
};
static_assert(sizeof(LinuxTermios) == 36);
static_assert(offsetof(LinuxTermios, control) == 17);

static_assert(sizeof(struct termios) == 32);
static_assert(offsetof(struct termios, c_cflag) == 8);
static_assert(offsetof(struct termios, c_cc) == 17);

// The window size has the same layout on both sides.
struct LinuxWinsize {
    uint16_t rows, columns, x_pixels, y_pixels;
};
static_assert(sizeof(LinuxWinsize) == sizeof(struct winsize));
static_assert(offsetof(struct winsize, ws_col) == offsetof(LinuxWinsize, columns));

enum : long {
    tcgets = 0x5401, tcsets = 0x5402, tcsetsw = 0x5403, tcsetsf = 0x5404,
    tiocgwinsz = 0x5413, tiocswinsz = 0x5414, tiocgpgrp = 0x540F, tiocspgrp = 0x5410,
};

struct FlagPair {
    uint32_t system, host;
};

constexpr FlagPair input_flags[] = {
    {IGNBRK, 01},   {BRKINT, 02},   {IGNPAR, 04},   {PARMRK, 010},  {INPCK, 020},
    {ISTRIP, 040},  {INLCR, 0100},  {IGNCR, 0200},  {ICRNL, 0400},  {IUCLC, 01000},
    {IXON, 02000},  {IXANY, 04000}, {IXOFF, 010000},
};
constexpr FlagPair output_flags[] = {
    {OPOST, 01},   {OLCUC, 02},   {ONLCR, 04},    {OCRNL, 010},
    {ONOCR, 020},  {ONLRET, 040}, {OFILL, 0100},  {OFDEL, 0200},
};
// The character size is a two-bit field on both sides; see below.
constexpr FlagPair control_flags[] = {
    {CSTOPB, 0100},  {CREAD, 0200},   {PARENB, 0400},         {PARODD, 01000},
    {HUPCL, 02000},  {CLOCAL, 04000}, {CRTSCTS, 020000000000u},
};
constexpr FlagPair local_flags[] = {
    {ISIG, 01},      {ICANON, 02},   {XCASE, 04},     {ECHO, 010},     {ECHOE, 020},
    {ECHOK, 040},    {ECHONL, 0100}, {NOFLSH, 0200},  {TOSTOP, 0400},  {IEXTEN, 0100000},
    {ECHOCTL, 01000}, {ECHOKE, 04000},
};

// The system's control characters and their places on the host.
constexpr uint8_t control_places[NCCS][2] = {
    {VINTR, 0}, {VQUIT, 1}, {VERASE, 2}, {VKILL, 3}, {VEOF, 4},   {VEOL, 11},
    {VEOL2, 16}, {VSTART, 8}, {VSTOP, 9}, {VSUSP, 10}, {VMIN, 6}, {VTIME, 5},
};

constexpr uint32_t host_speed_field = 0010017;  // the output speed
constexpr uint32_t host_input_speed_field = 002003600000;
constexpr uint32_t host_extended_speed = 0010000;
constexpr uint32_t host_size_field = 060;
constexpr int size_shift_host = 4, size_shift_system = 5;
constexpr uint32_t standard_speed_codes = 16;  // B0 .. B38400 agree
constexpr uint32_t last_speed_code = B4000000;

template <size_t count>
uint32_t system_flags(uint32_t host, const FlagPair (&pairs)[count]) {
    uint32_t flags = 0;
    for (const FlagPair &pair : pairs)
        if (host & pair.host) flags |= pair.system;
    return flags;
}

// The host's word with the flags the system knows replaced.
template <size_t count>
uint32_t host_flags(uint32_t host, uint32_t system, const FlagPair (&pairs)[count]) {
    for (const FlagPair &pair : pairs) {
        host &= ~pair.host;
        if (system & pair.system) host |= pair.host;
    }
    return host;
}

uint32_t system_speed(uint32_t host_cflag) {
    uint32_t speed = host_cflag & host_speed_field;
    if (speed & host_extended_speed) return standard_speed_codes - 1 + (speed & ~host_extended_speed);
    return speed;
}

// The host's speed field for a system code; false for a code the host
// has no speed for.
bool host_speed(uint32_t code, uint32_t &speed) {
    if (code < standard_speed_codes) {
        speed = code;
        return true;
    }
    if (code > last_speed_code) return false;
    speed = host_extended_speed | (code - (standard_speed_codes - 1));
    return true;
}

struct termios to_system(const LinuxTermios &host) {
    struct termios system = {};
    system.c_iflag = system_flags(host.iflag, input_flags);
    system.c_oflag = system_flags(host.oflag, output_flags);
    system.c_cflag = system_flags(host.cflag, control_flags) | system_speed(host.cflag) |
                     ((host.cflag & host_size_field) >> size_shift_host) << size_shift_system;
    system.c_lflag = system_flags(host.lflag, local_flags);
    for (const auto &place : control_places) system.c_cc[place[0]] = host.control[place[1]];
    return system;
}

// `host` holds the host's current record and receives the new one.
int32_t to_linux(const struct termios &system, LinuxTermios &host) {
    uint32_t speed;
    if (!host_speed(system.c_cflag & CBAUD, speed)) return ERR_BAD_VALUE;
    host.iflag = host_flags(host.iflag, system.c_iflag, input_flags);
    host.oflag = host_flags(host.oflag, system.c_oflag, output_flags);
    uint32_t cflag = host_flags(host.cflag, system.c_cflag, control_flags);
    // One speed for both directions: the input speed field says "same".
    cflag &= ~(host_speed_field | host_input_speed_field | host_size_field);
    cflag |= speed | ((system.c_cflag & CSIZE) >> size_shift_system) << size_shift_host;
    host.cflag = cflag;
    host.lflag = host_flags(host.lflag, system.c_lflag, local_flags);
    for (const auto &place : control_places) host.control[place[1]] = system.c_cc[place[0]];
    return 0;
}

int32_t read_attributes(int32_t fd, struct termios *attributes) {
    LinuxTermios host;
    long result = host::call(host::nr_ioctl, fd, tcgets, (long)&host);
    if (host::failed(result)) return kernel::status_from_host(result);
    *attributes = to_system(host);
    return 0;
}

int32_t write_attributes(int32_t fd, long request, const struct termios *attributes) {
    LinuxTermios host;
    long result = host::call(host::nr_ioctl, fd, tcgets, (long)&host);
    if (host::failed(result)) return kernel::status_from_host(result);
    int32_t status = to_linux(*attributes, host);
    if (status < 0) return status;
    return kernel::host_result(host::call(host::nr_ioctl, fd, request, (long)&host));
}

}  // namespace

namespace kernel {

bool is_terminal_request(uint32_t command) { return command >= TCGETA && command <= TIOCSWINSZ; }

int32_t terminal_request(int32_t fd, uint32_t command, void *argument) {
    if (argument == nullptr) return ERR_BAD_ADDRESS;
    switch (command) {
    case TCGETA: return read_attributes(fd, (struct termios *)argument);
    case TCSETA: return write_attributes(fd, tcsets, (const struct termios *)argument);
    case TCSETAW: return write_attributes(fd, tcsetsw, (const struct termios *)argument);
    case TCSETAF: return write_attributes(fd, tcsetsf, (const struct termios *)argument);
    case TIOCGWINSZ: return host_result(host::call(host::nr_ioctl, fd, tiocgwinsz, (long)argument));
    default: return host_result(host::call(host::nr_ioctl, fd, tiocswinsz, (long)argument));
    }
}

}  // namespace kernel

// The terminal's foreground process group, read and set through the host's
// terminal: a job-control shell hands the terminal to each job it runs in
// the foreground and takes it back afterwards.
extern "C" {

int32_t kcall_tcgetpgrp(int32_t fd) {
    int32_t group = 0;
    long result = host::call(host::nr_ioctl, fd, tiocgpgrp, (long)&group);
    if (host::failed(result)) return kernel::status_from_host(result);
    return group;
}

int32_t kcall_tcsetpgrp(int32_t fd, int32_t group) {
    return kernel::host_result(host::call(host::nr_ioctl, fd, tiocspgrp, (long)&group));
}

}  // extern "C"
