/* Descriptor calls: what each wrapper hands the kernel, how it turns the
 * kernel's answer into a result and errno, and real files under /tmp opened,
 * written, read back, positioned past 4 GiB, duplicated and controlled. */
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

enum {
    CALL_OPEN = 0, CALL_CLOSE = 1, CALL_READ = 2, CALL_WRITE = 3, CALL_IOCTL = 4, CALL_LSEEK = 5,
    CALL_FCNTL = 11, CALL_DUP2 = 74, CALL_READ_POS = 137, CALL_WRITE_POS = 138,
};

/* A value no wrapper ever stores: shows that errno was left alone. */
#define ERRNO_UNTOUCHED 0x5EED

/* A descriptor number no test opens; calls forced by the seam never reach
 * the host with it. */
#define SOME_FD 7

#define FOUR_GIB 0x100000000LL

static char scratch_path[64];

static void make_scratch_path(void)
{
    static const char prefix[] = "/tmp/tessera-descriptors-";
    char digits[12];
    int count = 0;
    unsigned pid = (unsigned)getpid();
    size_t length = 0;
    while (prefix[length]) {
        scratch_path[length] = prefix[length];
        length++;
    }
    do {
        digits[count++] = (char)('0' + pid % 10);
        pid /= 10;
    } while (pid);
    while (count)
        scratch_path[length++] = digits[--count];
    scratch_path[length] = 0;
}

/* The library has no unlink yet, so the test removes its file with the
 * host's own call, outside the system. */
static void remove_scratch_file(void)
{
    int result;
    __asm__ volatile("int $0x80" : "=a"(result) : "a"(10), "b"(scratch_path) : "memory");
    (void)result;
}

static int same_bytes(const char *a, const char *b, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (a[i] != b[i])
            return 0;
    return 1;
}

static void file_creation_mask(void)
{
    harness_group("umask");
    /* The first call in the team sees the initial mask. */
    CHECK_EQ(umask(0), 022);
    /* Only the low nine bits are kept. */
    CHECK_EQ(umask(07777 | 0x10000), 0);
    CHECK_EQ(umask(022), 0777);
    CHECK_EQ(umask(022), 022);
}

static void open_mode_reaching_kernel(void)
{
    static const struct {
        int flags;
        mode_t mask;
        mode_t mode;
        uint32_t expected;
    } cases[] = {
        {O_CREAT, 022, 0666, 0644},
        {O_CREAT | O_RDWR | O_EXCL, 022, 0777, 0755},
        {O_CREAT | O_WRONLY | O_TRUNC, 077, 0666, 0600},
        {O_CREAT, 0, 0666, 0666},
        {O_CREAT, 022, 04777, 04755}, /* the mask covers permission bits only */
        {O_RDONLY, 022, 0666, 0},     /* no create bit: mode 0 whatever was passed */
        {O_WRONLY | O_TRUNC, 0, 0777, 0},
        {O_RDWR | O_APPEND | O_EXCL, 022, 0644, 0},
    };
    static const char path[] = "/tmp/never-created";
    harness_group("open: what reaches the kernel");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        struct SeamTraceEntry call = {0};
        umask(cases[i].mask);
        seam_reset();
        seam_fail(CALL_OPEN, ENOENT, 1);
        errno = 0;
        int result = open(path, cases[i].flags, cases[i].mode);
        int saved_errno = errno;
        CHECK(seam_last_call(CALL_OPEN, &call));
        CHECK_EQ(result, -1);
        CHECK_EQ(saved_errno, ENOENT);
        CHECK_EQ((int32_t)call.arguments[0], -1);
        CHECK_EQ(call.arguments[1], (uint32_t)path);
        CHECK_EQ(call.arguments[2], (uint32_t)cases[i].flags);
        CHECK_EQ(call.arguments[3], cases[i].expected);
        CHECK_EQ(call.arguments[4], 0);
        if (call.arguments[3] != cases[i].expected)
            harness_print("    case %d\n", (int)i);
    }
    umask(022);

    /* creat is open for writing, creating and truncating. */
    struct SeamTraceEntry call = {0};
    seam_reset();
    seam_fail(CALL_OPEN, EACCES, 1);
    errno = 0;
    int result = creat(path, 0666);
    int saved_errno = errno;
    CHECK(seam_last_call(CALL_OPEN, &call));
    CHECK_EQ(result, -1);
    CHECK_EQ(saved_errno, EACCES);
    CHECK_EQ(call.arguments[2], 0x601);
    CHECK_EQ(call.arguments[3], 0644);
    seam_reset();
}

static ssize_t call_read(char *buffer, size_t count) { return read(SOME_FD, buffer, count); }
static ssize_t call_write(char *buffer, size_t count) { return write(SOME_FD, buffer, count); }
static ssize_t call_read_pos(char *buffer, size_t count) { return read_pos(SOME_FD, 0x123456789LL, buffer, count); }
static ssize_t call_write_pos(char *buffer, size_t count) { return write_pos(SOME_FD, 0x123456789LL, buffer, count); }

static void transfer_results(void)
{
    static const struct {
        const char *name;
        uint32_t number;
        ssize_t (*call)(char *, size_t);
        int positioned;
    } calls[] = {
        {"read", CALL_READ, call_read, 0},
        {"write", CALL_WRITE, call_write, 0},
        {"read_pos", CALL_READ_POS, call_read_pos, 1},
        {"write_pos", CALL_WRITE_POS, call_write_pos, 1},
    };
    /* The seam makes the kernel answer a count of 0 with this status. */
    static const struct {
        int32_t status;
        ssize_t result;
        int32_t errno_after;
    } answers[] = {
        {0, 0, ERRNO_UNTOUCHED}, /* end of data */
        {EIO, -1, EIO},
        {ENOSPC, -1, ENOSPC},
        {EBADF, -1, EBADF},
    };
    char buffer[16];
    harness_group("transfer results");
    for (size_t c = 0; c < COUNT_OF(calls); c++) {
        for (size_t a = 0; a < COUNT_OF(answers); a++) {
            struct SeamTraceEntry call = {0};
            seam_reset();
            seam_fail(calls[c].number, answers[a].status, 1);
            errno = ERRNO_UNTOUCHED;
            ssize_t result = calls[c].call(buffer, sizeof buffer);
            int saved_errno = errno;
            CHECK(seam_last_call(calls[c].number, &call));
            CHECK_EQ(result, answers[a].result);
            CHECK_EQ(saved_errno, answers[a].errno_after);
            if (result != answers[a].result || saved_errno != answers[a].errno_after)
                harness_print("    %s, status 0x%x\n", calls[c].name, (unsigned)answers[a].status);

            /* The arguments as pushed: the position as two words, low first,
             * and the status word's address last. */
            CHECK_EQ(call.arguments[0], SOME_FD);
            int next = 1;
            if (calls[c].positioned) {
                CHECK_EQ(call.arguments[1], 0x23456789);
                CHECK_EQ(call.arguments[2], 0x1);
                next = 3;
            }
            CHECK_EQ(call.arguments[next], (uint32_t)buffer);
            CHECK_EQ(call.arguments[next + 1], sizeof buffer);
            CHECK(call.arguments[next + 2] != 0);
        }
    }
    seam_reset();
}

static int call_close(void) { return close(SOME_FD); }
static int call_dup(void) { return dup(SOME_FD); }
static int call_dup2(void) { return dup2(SOME_FD, 9); }
static int call_fcntl(void) { return fcntl(SOME_FD, F_GETFL); }
static int call_ioctl(void) { return ioctl(SOME_FD, 0x1234, 0); }
static int call_open(void) { return open("/tmp/never-created", O_RDONLY); }

static void status_and_value_results(void)
{
    /* The kernel's answer is forced; the wrapper's result and errno follow
     * the status rule (close) or the value rule (the others). */
    static const struct {
        const char *name;
        uint32_t number;
        int (*call)(void);
        int32_t answer;
        int result;
        int32_t errno_after;
    } cases[] = {
        {"close", CALL_CLOSE, call_close, 0, 0, ERRNO_UNTOUCHED},
        {"close", CALL_CLOSE, call_close, EBADF, -1, EBADF},
        {"close", CALL_CLOSE, call_close, 5, -1, 5}, /* any non-zero status fails */
        {"dup", CALL_FCNTL, call_dup, 3, 3, ERRNO_UNTOUCHED},
        {"dup", CALL_FCNTL, call_dup, EMFILE, -1, EMFILE},
        {"dup2", CALL_DUP2, call_dup2, 9, 9, ERRNO_UNTOUCHED},
        {"dup2", CALL_DUP2, call_dup2, EBADF, -1, EBADF},
        {"fcntl", CALL_FCNTL, call_fcntl, 0x802, 0x802, ERRNO_UNTOUCHED},
        {"fcntl", CALL_FCNTL, call_fcntl, EINVAL, -1, EINVAL},
        {"ioctl", CALL_IOCTL, call_ioctl, 0, 0, ERRNO_UNTOUCHED},
        {"ioctl", CALL_IOCTL, call_ioctl, 3, 3, ERRNO_UNTOUCHED},
        {"ioctl", CALL_IOCTL, call_ioctl, ENOTTY, -1, ENOTTY},
        {"open", CALL_OPEN, call_open, 0, 0, ERRNO_UNTOUCHED},
        {"open", CALL_OPEN, call_open, 5, 5, ERRNO_UNTOUCHED},
        {"open", CALL_OPEN, call_open, ERR_GENERAL, -1, ERR_GENERAL},
        {"open", CALL_OPEN, call_open, ERR_DEV_NOT_READY, -1, ERR_DEV_NOT_READY},
    };
    harness_group("status and value results");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        seam_reset();
        seam_fail(cases[i].number, cases[i].answer, 1);
        errno = ERRNO_UNTOUCHED;
        int result = cases[i].call();
        int saved_errno = errno;
        CHECK_EQ(seam_count(cases[i].number), 1);
        CHECK_EQ(result, cases[i].result);
        CHECK_EQ(saved_errno, cases[i].errno_after);
        if (result != cases[i].result || saved_errno != cases[i].errno_after)
            harness_print("    %s, answer 0x%x\n", cases[i].name, (unsigned)cases[i].answer);
    }
    seam_reset();
}

static void control_arguments(void)
{
    int word = 0;
    struct SeamTraceEntry call = {0};
    harness_group("control calls: what reaches the kernel");

    seam_reset();
    seam_fail(CALL_IOCTL, 0, 1);
    CHECK_EQ(ioctl(SOME_FD, 0x8001, &word), 0);
    CHECK(seam_last_call(CALL_IOCTL, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);
    CHECK_EQ(call.arguments[1], 0x8001);
    CHECK_EQ(call.arguments[2], (uint32_t)&word);
    CHECK_EQ(call.arguments[3], 0);

    seam_fail(CALL_FCNTL, 0, 1);
    CHECK_EQ(fcntl(SOME_FD, F_SETFL, O_APPEND), 0);
    CHECK(seam_last_call(CALL_FCNTL, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);
    CHECK_EQ(call.arguments[1], F_SETFL);
    CHECK_EQ(call.arguments[2], O_APPEND);

    seam_fail(CALL_FCNTL, 12, 1);
    CHECK_EQ(dup(SOME_FD), 12);
    CHECK(seam_last_call(CALL_FCNTL, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);
    CHECK_EQ(call.arguments[1], 1);
    CHECK_EQ(call.arguments[2], 0);

    seam_fail(CALL_DUP2, 9, 1);
    CHECK_EQ(dup2(SOME_FD, 9), 9);
    CHECK(seam_last_call(CALL_DUP2, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);
    CHECK_EQ(call.arguments[1], 9);
    CHECK_EQ(call.arguments[2], 0);

    seam_fail(CALL_CLOSE, 0, 1);
    CHECK_EQ(close(SOME_FD), 0);
    CHECK(seam_last_call(CALL_CLOSE, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);

    CHECK_EQ(getdtablesize(), 128);
    seam_reset();
}

static void lseek_results(void)
{
    struct SeamTraceEntry call = {0};
    harness_group("lseek");

    /* The 64-bit position goes as two words, low word first; the low word
     * here has its top bit set. */
    seam_reset();
    seam_fail(CALL_LSEEK, ESPIPE, 1);
    errno = 0;
    off_t result = lseek(SOME_FD, 0x180000005LL, SEEK_END);
    int saved_errno = errno;
    CHECK_EQ(result, -1LL);
    CHECK_EQ(saved_errno, ESPIPE);
    CHECK(seam_last_call(CALL_LSEEK, &call));
    CHECK_EQ(call.arguments[0], SOME_FD);
    CHECK_EQ(call.arguments[1], 0x80000005u);
    CHECK_EQ(call.arguments[2], 1);
    CHECK_EQ(call.arguments[3], SEEK_END);
    seam_reset();

    /* The real kernel: a descriptor that is not open. */
    errno = 0;
    CHECK_EQ(lseek(-1, 0, SEEK_SET), -1LL);
    CHECK_EQ(errno, EBADF);
}

static void round_trip(void)
{
    static const char text[] = "hello, descriptors";
    const size_t length = sizeof text - 1;
    char buffer[64 + 16];
    char *inside = buffer + 8;
    harness_group("round trip through a file");

    int fd = open(scratch_path, O_RDWR | O_CREAT | O_EXCL, 0666);
    CHECK(fd >= 0);
    if (fd < 0)
        return;

    /* Creating it again exclusively fails with the kernel's code. */
    errno = 0;
    CHECK_EQ(open(scratch_path, O_RDWR | O_CREAT | O_EXCL, 0666), -1);
    CHECK_EQ(errno, EEXIST);

    CHECK_EQ(write(fd, text, length), length);
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), length);
    CHECK_EQ(lseek(fd, 0, SEEK_SET), 0);

    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(read(fd, inside, 64), length);
    CHECK(same_bytes(inside, text, length));
    CHECK(harness_untouched(buffer, 8));
    CHECK(harness_untouched(inside + length, sizeof buffer - 8 - length));

    /* At the end: 0, errno left alone. */
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(read(fd, inside, 64), 0);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);

    /* Positioned transfers leave the descriptor's position where it was. */
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(read_pos(fd, 7, inside, 5), 5);
    CHECK(same_bytes(inside, "descr", 5));
    CHECK(harness_untouched(inside + 5, sizeof buffer - 8 - 5));
    CHECK_EQ(write_pos(fd, 0, "HELLO", 5), 5);
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), length);
    CHECK_EQ(read_pos(fd, 0, inside, 7), 7);
    CHECK(same_bytes(inside, "HELLO, ", 7));
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(read_pos(fd, 1000, inside, 7), 0);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    errno = 0;
    CHECK_EQ(read_pos(fd, -1, inside, 7), -1);
    CHECK_EQ(errno, EINVAL);

    CHECK_EQ(close(fd), 0);
    /* A descriptor that is no longer open. */
    errno = 0;
    CHECK_EQ(close(fd), -1);
    CHECK_EQ(errno, EBADF);
    errno = 0;
    CHECK_EQ(read(fd, inside, 1), -1);
    CHECK_EQ(errno, EBADF);

    /* Read-only: writing fails. */
    fd = open(scratch_path, O_RDONLY);
    CHECK(fd >= 0);
    errno = 0;
    CHECK_EQ(write(fd, "x", 1), -1);
    CHECK_EQ(errno, EBADF);
    CHECK_EQ(read(fd, inside, 64), length);
    CHECK_EQ(close(fd), 0);

    /* creat truncates and opens for writing only. */
    fd = creat(scratch_path, 0600);
    CHECK(fd >= 0);
    CHECK_EQ(lseek(fd, 0, SEEK_END), 0);
    errno = 0;
    CHECK_EQ(read(fd, inside, 1), -1);
    CHECK_EQ(errno, EBADF);
    CHECK_EQ(close(fd), 0);

    /* A missing file: the kernel's code arrives unchanged. */
    errno = 0;
    CHECK_EQ(open("/tmp/tessera-no-such-folder/file", O_RDONLY), -1);
    CHECK_EQ(errno, ENOENT);
    CHECK_EQ(errno, (int)0x80006003);

    /* Bad addresses come back as errors, not crashes. */
    errno = 0;
    CHECK_EQ(open(NULL, O_RDONLY), -1);
    CHECK_EQ(errno, EFAULT);
    fd = open(scratch_path, O_RDONLY);
    CHECK(fd >= 0);
    errno = 0;
    CHECK_EQ(read(fd, NULL, 4), -1);
    CHECK_EQ(errno, EFAULT);
    CHECK_EQ(close(fd), 0);
}

static void beyond_four_gib(void)
{
    /* 6 GiB + 3: the low word alone would read as negative. */
    const off_t far = 0x180000003LL;
    char byte = 0;
    harness_group("positions past 4 GiB");

    int fd = open(scratch_path, O_RDWR | O_TRUNC);
    CHECK(fd >= 0);
    if (fd < 0)
        return;
    CHECK_EQ(lseek(fd, far, SEEK_SET), far);
    CHECK_EQ(write(fd, "z", 1), 1);
    CHECK_EQ(lseek(fd, 0, SEEK_END), far + 1);
    CHECK_EQ(lseek(fd, -1, SEEK_CUR), far);
    CHECK_EQ(read(fd, &byte, 1), 1);
    CHECK_EQ(byte, 'z');

    CHECK_EQ(write_pos(fd, far + 1, "y", 1), 1);
    CHECK_EQ(lseek(fd, 0, SEEK_END), far + 2);
    byte = 0;
    CHECK_EQ(read_pos(fd, far + 1, &byte, 1), 1);
    CHECK_EQ(byte, 'y');
    /* Inside the hole: zeros. */
    byte = 1;
    CHECK_EQ(read_pos(fd, FOUR_GIB, &byte, 1), 1);
    CHECK_EQ(byte, 0);

    /* Before the start of the file. */
    errno = 0;
    CHECK_EQ(lseek(fd, -(far + 10), SEEK_CUR), -1LL);
    CHECK_EQ(errno, EINVAL);
    errno = 0;
    CHECK_EQ(lseek(fd, 0, 17), -1LL);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(close(fd), 0);
}

static void duplicates_and_control(void)
{
    char byte = 0;
    harness_group("dup, dup2, fcntl, ioctl on a real file");

    int fd = open(scratch_path, O_RDWR | O_TRUNC);
    CHECK(fd >= 0);
    if (fd < 0)
        return;
    CHECK_EQ(write(fd, "abcdef", 6), 6);

    /* Duplicates share the open file and its position. */
    int copy = dup(fd);
    CHECK(copy >= 0 && copy != fd);
    CHECK_EQ(lseek(fd, 3, SEEK_SET), 3);
    CHECK_EQ(lseek(copy, 0, SEEK_CUR), 3);
    CHECK_EQ(close(copy), 0);

    CHECK_EQ(dup2(fd, 100), 100);
    CHECK_EQ(read(100, &byte, 1), 1);
    CHECK_EQ(byte, 'd');
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), 4);
    CHECK_EQ(dup2(fd, fd), fd);
    CHECK_EQ(close(100), 0);
    errno = 0;
    CHECK_EQ(dup2(100, 101), -1);
    CHECK_EQ(errno, EBADF);
    errno = 0;
    CHECK_EQ(dup(100), -1);
    CHECK_EQ(errno, EBADF);

    /* Status flags round trip, and append really appends. */
    CHECK_EQ(fcntl(fd, F_GETFL), O_RDWR);
    CHECK_EQ(fcntl(fd, F_SETFL, O_APPEND | O_NONBLOCK), 0);
    CHECK_EQ(fcntl(fd, F_GETFL), O_RDWR | O_APPEND | O_NONBLOCK);
    CHECK_EQ(lseek(fd, 0, SEEK_SET), 0);
    CHECK_EQ(write(fd, "!", 1), 1);
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), 7);
    CHECK_EQ(read_pos(fd, 6, &byte, 1), 1);
    CHECK_EQ(byte, '!');
    CHECK_EQ(fcntl(fd, F_SETFL, 0), 0);
    CHECK_EQ(fcntl(fd, F_GETFL), O_RDWR);

    /* Descriptor flags. */
    CHECK_EQ(fcntl(fd, F_GETFD), 0);
    CHECK_EQ(fcntl(fd, F_SETFD, FD_CLOEXEC), 0);
    CHECK_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
    errno = 0;
    CHECK_EQ(fcntl(fd, 0x7000, 0), -1);
    CHECK_EQ(errno, EINVAL);

    /* The kernel knows no device request for a plain file. */
    errno = 0;
    CHECK_EQ(ioctl(fd, 0x1234, 0), -1);
    CHECK_EQ(errno, ERR_DEV_INVALID_IOCTL);
    CHECK_EQ(close(fd), 0);
    errno = 0;
    CHECK_EQ(ioctl(fd, 0x1234, 0), -1);
    CHECK_EQ(errno, EBADF);
    errno = 0;
    CHECK_EQ(fcntl(fd, F_GETFL), -1);
    CHECK_EQ(errno, EBADF);
}

int main(void)
{
    file_creation_mask(); /* first: sees the team's initial mask */
    open_mode_reaching_kernel();
    transfer_results();
    status_and_value_results();
    control_arguments();
    lseek_results();

    make_scratch_path();
    remove_scratch_file();
    round_trip();
    beyond_four_gib();
    duplicates_and_control();
    remove_scratch_file();
    return harness_finish();
}
