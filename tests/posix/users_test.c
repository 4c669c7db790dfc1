/* The built-in user and group records read from the environment, the
 * login and terminal names, the attribute-record helpers and what tcsetattr
 * asks of the driver, the configuration tables, and temporary names that
 * stay inside their memory. */
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <grp.h>
#include <malloc.h>
#include <native.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#include <fcntl.h>

/* Call kind that seam_last_call and seam_count use below to pick out the recorded ioctl calls. */
enum { CALL_IOCTL = 4 };

/* Each case swaps environ and then reads the one record that getpwuid and getpwnam share; fields
   whose variable is missing fall back to defaults (quarl, 42, 42, /boot/home, /bin/sh). */
static void user_records(void)
{
    static char *empty[] = {NULL};
    static char *full[] = {"USER=ann", "UID=7", "GID=9", "HOME=/h/ann", "SHELL=/bin/zsh", NULL};
    /* UID=abc reads as 0, GID= -12x as -12 (the leading space and trailing x ignored), and an
       empty HOME= gives an empty home rather than the default. */
    static char *odd[] = {"UID=abc", "GID= -12x", "HOME=", NULL};
    static const struct {
        char **environment;
        const char *name, *home, *shell;
        int uid, gid;
    } cases[] = {
        {empty, "quarl", "/boot/home", "/bin/sh", 42, 42},
        {full, "ann", "/h/ann", "/bin/zsh", 7, 9},
        {odd, "quarl", "", "/bin/sh", 0, -12},
    };
    harness_group("user records");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        environ = cases[i].environment;
        /* The uid asked for is not reflected: the empty case still yields uid 42, and 1234 matches
           the record returned for nobody. */
        struct passwd *user = getpwuid(1234);
        /* Equal pointers show a single static record, whatever name or uid is looked up. */
        CHECK(user == getpwnam("nobody"));
        CHECK_TEXT(user->pw_name, cases[i].name);
        CHECK_TEXT(user->pw_passwd, "tarvelune");
        CHECK_EQ(user->pw_uid, cases[i].uid);
        CHECK_EQ(user->pw_gid, cases[i].gid);
        CHECK_TEXT(user->pw_dir, cases[i].home);
        CHECK_TEXT(user->pw_shell, cases[i].shell);
    }
    /* Every lookup fills the record again. */
    environ = full;
    /* The pointer kept from a lookup under the full environment afterwards shows the defaults
       written by a lookup under the empty one. */
    struct passwd *user = getpwnam(NULL);
    environ = empty;
    getpwuid(0);
    CHECK_TEXT(user->pw_name, "quarl");

    /* The enumeration returns the record once per setpwent. */
    setpwent();
    CHECK(getpwent() == user);
    /* The repeated NULL shows the enumeration stays at its end instead of wrapping; only setpwent,
       after endpwent here, starts it over. */
    CHECK(getpwent() == NULL);
    CHECK(getpwent() == NULL);
    endpwent();
    setpwent();
    CHECK(getpwent() == user);
}

/* A single group record whose gid is getgid() and whose name comes from GROUP, or users when GROUP
   is absent; other names and gids give NULL. */
static void group_records(void)
{
    static char *empty[] = {NULL};
    static char *staff[] = {"GROUP=staff", NULL};
    harness_group("group records");
    gid_t gid = getgid();
    /* Cleared here so the final errno check shows that none of the failing lookups below set
       errno. */
    errno = 0;

    environ = empty;
    struct group *group = getgrnam("users");
    CHECK(group != NULL);
    CHECK_TEXT(group->gr_name, "users");
    CHECK_TEXT(group->gr_passwd, "");
    CHECK_EQ(group->gr_gid, (int)gid);
    /* The member list is present but empty: its first entry is already the terminator. */
    CHECK(group->gr_mem != NULL && group->gr_mem[0] == NULL);
    CHECK(getgrnam("staff") == NULL);
    /* A NULL name gives NULL rather than the default group. */
    CHECK(getgrnam(NULL) == NULL);
    CHECK(getgrgid(gid) == group);
    CHECK(getgrgid(gid + 1) == NULL);

    environ = staff;
    /* Under GROUP=staff the default name no longer matches, while staff returns the same pointer
       with its name rewritten. */
    CHECK(getgrnam("users") == NULL);
    CHECK(getgrnam("staff") == group);
    CHECK_TEXT(getgrgid(gid)->gr_name, "staff");

    /* The enumeration returns the record as it stands, once. */
    environ = empty;
    setgrent();
    CHECK(getgrent() == group);
    /* environ is empty again, yet the name still reads staff: getgrent hands back the record
       without refilling it from the environment, unlike getgrnam. */
    CHECK_TEXT(group->gr_name, "staff");
    CHECK(getgrent() == NULL);
    endgrent();
    setgrent();
    CHECK(getgrent() == group);

    gid_t list[2] = {77, 78};
    /* Zero supplementary groups are reported and the array is left untouched, so 77 and 78
       survive. */
    CHECK_EQ(getgroups(2, list), 0);
    CHECK(list[0] == 77 && list[1] == 78);
    CHECK_EQ(errno, 0);
}

/* getlogin and cuserid take USER and ttyname takes TTY from the environment; canary fills show how
   far each one writes into a caller's buffer. */
static void names(void)
{
    static char *empty[] = {NULL};
    static char *set[] = {"USER=ann", "TTY=/dev/pts/3", NULL};
    static char *long_user[] = {"USER=abcdefghijklmnopqrstuvwxyz0123456789", NULL};
    harness_group("login and terminal names");
    char arena[48];

    environ = empty;
    CHECK_TEXT(getlogin(), "quarl");
    /* Without TTY even descriptor 0 has no name; with TTY set, any descriptor, 5 below, gets that
       text. */
    CHECK(ttyname(0) == NULL);
    /* The 48-byte arena is filled so harness_untouched can prove that nothing past the first
       L_cuserid bytes was written. */
    harness_fill(arena, HARNESS_CANARY, sizeof arena);
    CHECK(cuserid(arena) == arena);
    CHECK_TEXT(arena, "userid");
    CHECK(harness_untouched(arena + L_cuserid, sizeof arena - L_cuserid));

    environ = set;
    CHECK_TEXT(getlogin(), "ann");
    CHECK_TEXT(ttyname(5), "/dev/pts/3");
    /* With a NULL buffer cuserid returns storage of its own that holds the name. */
    CHECK_TEXT(cuserid(NULL), "ann");

    /* A name as long as the buffer is cut and stays terminated. */
    environ = long_user;
    harness_fill(arena, HARNESS_CANARY, sizeof arena);
    cuserid(arena);
    /* The 36-character name is longer than L_cuserid - 1, so exactly L_cuserid - 1 characters
       remain before the terminator. */
    CHECK_EQ(strlen(arena), L_cuserid - 1);
    CHECK(harness_untouched(arena + L_cuserid, sizeof arena - L_cuserid));

    harness_fill(arena, HARNESS_CANARY, sizeof arena);
    CHECK(ctermid(arena) == arena);
    CHECK_TEXT(arena, "/dev/tty");
    /* /dev/tty takes 8 characters plus its terminator, so bytes from offset 9 onward must still
       hold the canary. */
    CHECK(harness_untouched(arena + 9, sizeof arena - 9));
    CHECK_TEXT(ctermid(NULL), "/dev/tty");
}

static void attribute_helpers(void)
{
    harness_group("attribute records and tcsetattr");
    struct termios attributes;
    memset(&attributes, 0, sizeof attributes);
    CHECK_EQ(sizeof attributes, 32);
    /* Every bit above the low five is set, so the getters must mask them off to return B9600;
       input and output read the same field. */
    attributes.c_cflag = 0xFFFFFFE0u | B9600;
    CHECK_EQ(cfgetospeed(&attributes), B9600);
    CHECK_EQ(cfgetispeed(&attributes), B9600);

    /* Accepted speeds put their low five bits into c_cflag and keep the rest; bits 5 to 7 set
       means EINVAL and no change, bits from 8 up are ignored: 0x111 stores 17, while 0x1FF is
       refused. */
    static const struct {
        speed_t speed;
        int result;
        speed_t stored; /* when accepted */
    } speeds[] = {{31, 0, 31}, {0, 0, 0}, {256, 0, 0}, {256 + 17, 0, 17}, {32, -1, 0}, {0xE0, -1, 0}, {0x1FF, -1, 0}};
    for (size_t i = 0; i < COUNT_OF(speeds); i++) {
        /* Reset each round to a fixed pattern with B300 below it, so the checks see exactly which
           bits a call changed. */
        attributes.c_cflag = 0xABCDEF00u | B300;
        errno = 0;
        CHECK_EQ(cfsetospeed(&attributes, speeds[i].speed), speeds[i].result);
        if (speeds[i].result == 0) {
            CHECK_EQ(attributes.c_cflag, 0xABCDEF00u | speeds[i].stored);
            CHECK_EQ(errno, 0);
        } else {
            CHECK_EQ(attributes.c_cflag, 0xABCDEF00u | B300);
            CHECK_EQ(errno, EINVAL);
        }
    }
    /* Returns 0 yet leaves c_cflag as the last refused round left it, B300 included. */
    CHECK_EQ(cfsetispeed(&attributes, B50), 0);
    CHECK_EQ(attributes.c_cflag, 0xABCDEF00u | B300);

    /* Each action's request; an unknown action reaches no driver. */
    static const struct {
        int action, request;
    } actions[] = {{TCSANOW, 0x8001}, {TCSADRAIN, 0x8003}, {TCSAFLUSH, 0x8002}};
    int fd = open("/dev/null", O_RDWR);
    for (size_t i = 0; i < COUNT_OF(actions); i++) {
        /* Clearing the trace first lets seam_last_call report this call's ioctl alone. */
        seam_reset();
        tcsetattr(fd, actions[i].action, &attributes);
        struct SeamTraceEntry call;
        CHECK(seam_last_call(CALL_IOCTL, &call));
        CHECK_EQ(call.arguments[1], actions[i].request);
        /* The record goes to the driver by the caller's own address. */
        CHECK(call.arguments[2] == (uint32_t)&attributes);
    }
    /* None of these values is one of the three actions, so tcsetattr fails before any ioctl and
       leaves errno as it was. */
    static const int bad_actions[] = {0, 3, 5, 8, -1};
    for (size_t i = 0; i < COUNT_OF(bad_actions); i++) {
        seam_reset();
        errno = 12345;
        CHECK_EQ(tcsetattr(fd, bad_actions[i], &attributes), -1);
        CHECK_EQ(errno, 12345);
        CHECK_EQ(seam_count(CALL_IOCTL), 0);
    }
    /* A file is no terminal: the driver's error comes back. */
    CHECK_EQ(tcsetattr(fd, TCSANOW, &attributes), -1);
    CHECK_EQ(errno, ENOTTY);
    /* On the same non-terminal descriptor, the break, drain, flow and flush calls each report
       success, unlike tcsetattr. */
    CHECK(tcsendbreak(fd, 0) == 0 && tcdrain(fd) == 0 && tcflow(fd, TCOON) == 0 && tcflush(fd, TCIFLUSH) == 0);

    /* isatty leaves errno alone. */
    errno = 777;
    CHECK_EQ(isatty(fd), 0);
    CHECK_EQ(isatty(-1), 0);
    /* An open file, -1 and the unopened 999 all count as no terminal. */
    CHECK_EQ(isatty(999), 0);
    CHECK_EQ(errno, 777);
    close(fd);
}

/* sysconf answers from a fixed table; names 14, 25, 0 and -1 give -1, and no name sets errno. */
static void configuration(void)
{
    static const struct {
        int name;
        long value;
    } system_values[] = {
        {_SC_ARG_MAX, 131072}, {_SC_CHILD_MAX, 666}, {_SC_CLK_TCK, 1000}, {_SC_JOB_CONTROL, 1},
        {_SC_NGROUPS_MAX, 32}, {_SC_OPEN_MAX, 128},  {_SC_SAVED_IDS, 1},  {_SC_STREAM_MAX, 35},
        {_SC_TZNAME_MAX, 32},  {_SC_VERSION, 199009}, {14, -1}, {25, -1}, {0, -1}, {-1, -1},
    };
    static const struct {
        int name;
        long by_descriptor, by_path;
        int path_errno; /* 0: untouched */
    } file_values[] = {
        {_PC_CHOWN_RESTRICTED, 1, 1, 0}, {_PC_MAX_CANON, 255, 255, 0}, {_PC_MAX_INPUT, 255, 255, 0},
        {_PC_NAME_MAX, 256, 256, 0},     {_PC_NO_TRUNC, 0, 0, 0},      {_PC_PATH_MAX, 1024, 1024, 0},
        {_PC_PIPE_BUF, 4096, 4096, 0},   {_PC_VDISABLE, -1, -1, EIO},  {_PC_LINK_MAX, 1, 1, 0},
        {0, -1, -1, 0},                  {9, -1, -1, 0},               {24, -1, -1, 0},
    };
    harness_group("configuration values");
    for (size_t i = 0; i < COUNT_OF(system_values); i++) {
        errno = 0;
        CHECK_EQ(sysconf(system_values[i].name), system_values[i].value);
        CHECK_EQ(errno, 0);
    }
    /* Both calls answer from the table despite a descriptor nothing opened and a missing path;
       only _PC_VDISABLE through pathconf sets errno, to EIO, while fpathconf leaves it 0. */
    for (size_t i = 0; i < COUNT_OF(file_values); i++) {
        errno = 0;
        CHECK_EQ(fpathconf(99, file_values[i].name), file_values[i].by_descriptor);
        CHECK_EQ(errno, 0);
        CHECK_EQ(pathconf("/no/such/path", file_values[i].name), file_values[i].by_path);
        CHECK_EQ(errno, file_values[i].path_errno);
    }
}

/* Reads the last four characters as a decimal number: for a name ending 00350012, value goes 0, 0,
   1, 12. */
static int last_four_digits(const char *text)
{
    const char *digits = text + strlen(text) - 4;
    int value = 0;
    for (int i = 0; i < 4; i++)
        value = value * 10 + (digits[i] - '0');
    return value;
}

static void temporary_names(void)
{
    harness_group("tempnam and mktemp");
    char expected[600];
    int thread = (int)find_thread(NULL);

    /* The directory argument has no effect: /ignored still yields a name under /tmp. */
    char *first = tempnam("/ignored", "pre");
    char *second = tempnam(NULL, "pre");
    CHECK(first != NULL && second != NULL);
    CHECK(strcmp(first, second) != 0);
    CHECK_EQ(strncmp(first, "/tmp/pre", 8), 0);
    /* The thread's digits then the counter's, the counter one apart. */
    int counter_first = last_four_digits(first), counter_second = last_four_digits(second);
    CHECK_EQ(counter_second, counter_first + 1);
    /* %.4d pads to at least four digits without cutting: thread 35 and counter 12 give
       /tmp/pre00350012. */
    sprintf(expected, "/tmp/pre%.4d%.4d", thread, counter_first);
    CHECK_TEXT(first, expected);
    free(first);
    free(second);

    /* No prefix, and a long one: the allocation holds the whole name. */
    char *plain = tempnam(NULL, NULL);
    sprintf(expected, "/tmp/%.4d%.4d", thread, last_four_digits(plain));
    CHECK_TEXT(plain, expected);
    free(plain);
    char prefix[400];
    memset(prefix, 'p', sizeof prefix - 1);
    prefix[sizeof prefix - 1] = 0;
    /* 399 p characters, /tmp/ and at least eight digits make a name over 400 bytes that must come
       back whole. */
    char *long_name = tempnam(NULL, prefix);
    sprintf(expected, "/tmp/%s%.4d%.4d", prefix, thread, last_four_digits(long_name));
    CHECK_TEXT(long_name, expected);
    free(long_name);

    /* mktemp: the thread's digits from six before the end. */
    char arena[32];
    /* Lengths 9, 6, 17, 5 and 0; the two shorter than six are expected to come back as empty
       strings. */
    static const char *const templates[] = {"abcXXXXXX", "XXXXXX", "/tmp/fileXXXXXXXX", "abcde", ""};
    for (size_t i = 0; i < COUNT_OF(templates); i++) {
        size_t length = strlen(templates[i]);
        harness_fill(arena, HARNESS_CANARY, sizeof arena);
        /* The template and its terminator go over the canary, so every byte after length + 1 must
           still be canary after mktemp. */
        memcpy(arena, templates[i], length + 1);
        CHECK(mktemp(arena) == arena);
        if (length >= 6) {
            /* At least four digits; an identifier of more than six keeps
             * its last six. */
            char digits[16];
            int count = sprintf(digits, "%04d", thread);
            /* Keeps all but the last six characters, then the thread's digits (its last six if
               longer): /tmp/fileXXXXXXXX with thread 35 becomes /tmp/fileXX0035. */
            sprintf(expected, "%.*s%s", (int)(length - 6), templates[i], digits + (count > 6 ? count - 6 : 0));
        } else
            expected[0] = 0;
        CHECK_TEXT(arena, expected);
        CHECK(harness_untouched(arena + length + 1, sizeof arena - length - 1));
    }
    CHECK(mktemp(NULL) == NULL);
}

int main(void)
{
    user_records();
    group_records();
    names();
    attribute_helpers();
    configuration();
    temporary_names();
    return harness_finish();
}
