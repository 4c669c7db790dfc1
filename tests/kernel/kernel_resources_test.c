/* What the kernel keeps for itself stays out of the program's reach: its
 * descriptors lie above the program's numbers, a directory stream's
 * read-ahead belongs to the directory and not to its number, and processor
 * times come in microseconds, not in clock ticks. */
#include "harness.h"
#include <native.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

int32_t _kopendir_(int32_t base, const char *path, int32_t reserved);
int32_t _kreaddir_(int32_t fd, void *buffer, uint32_t size, int32_t count);
int32_t _kread_(int32_t fd, void *buffer, uint32_t count, int32_t *status);
int32_t _kclosedir_(int32_t fd);

/* The first number dup2 refuses: the program's limit. */
static int first_refused_number(void)
{
    int low = 3, high = 1 << 22;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (dup2(1, middle) == middle) {
            close(middle);
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

static void kernel_descriptors_are_out_of_reach(void)
{
    harness_group("the kernel's descriptors");
    /* A shared area: its pages live in a file the kernel keeps open. */
    void *source_address = (void *)0xB8000000, *clone_address = NULL;
    area_ident source = create_area("shared source", &source_address, BASE_ADDRESS, 4096, NO_LOCK,
                                    READ_AREA | WRITE_AREA);
    area_ident clone = clone_area("shared clone", &clone_address, ANY_ADDRESS, READ_AREA | WRITE_AREA, source);
    CHECK(source > 0 && clone > 0);

    /* The program's table is the size the library tells. */
    int limit = first_refused_number();
    CHECK_EQ(limit, getdtablesize());
    CHECK_EQ(limit, (int)sysconf(_SC_OPEN_MAX));
    int numbers[] = {limit, limit + 1, limit + 100};
    for (unsigned i = 0; i < COUNT_OF(numbers); i++) {
        errno = 0;
        CHECK_EQ(close(numbers[i]), -1);
        CHECK_EQ(errno, EBADF);
        errno = 0;
        CHECK_EQ(dup2(0, numbers[i]), -1);
        CHECK_EQ(errno, EBADF);
        errno = 0;
        CHECK_EQ(fcntl(0, F_DUPFD, numbers[i]), -1);
        CHECK_EQ(errno, EINVAL);
        char byte;
        errno = 0;
        CHECK_EQ(read(numbers[i], &byte, 1), -1);
        CHECK_EQ(errno, EBADF);
    }

    /* Closing every number the program may use leaves the kernel's own
     * alone: the shared area still grows through its file. */
    for (int fd = 3; fd < limit; fd++)
        close(fd);
    CHECK_EQ(resize_area(source, 3 * 4096), 0);
    ((volatile char *)source_address)[0] = 'x';
    CHECK_EQ(((volatile char *)clone_address)[0], 'x');
    ((volatile char *)source_address)[2 * 4096] = 'y';
    CHECK_EQ(((volatile char *)source_address)[2 * 4096], 'y');
    delete_area(clone);
    delete_area(source);
}

/* Opening files fills the table from its lowest free number; past its last
 * slot the next open, dup and pipe fail with "Too many open files" and leave
 * nothing open behind. */
static void a_full_table_refuses_more(void)
{
    harness_group("a full descriptor table");
    int highest = -1, fd, fds[2];
    while ((fd = open("/dev/null", O_RDONLY)) >= 0)
        highest = fd;
    CHECK_EQ(errno, EMFILE);
    CHECK_EQ(highest, getdtablesize() - 1);
    errno = 0;
    CHECK_EQ(dup(0), -1);
    CHECK_EQ(errno, EMFILE);
    close(highest);
    errno = 0;
    CHECK_EQ(pipe(fds), -1);
    CHECK_EQ(errno, EMFILE);
    /* The failed pipe kept neither end: one slot is still free. */
    CHECK_EQ(open("/dev/null", O_RDONLY), highest);
    for (fd = 3; fd <= highest; fd++)
        close(fd);
}

/* Numbers no descriptor can have are refused as every closed one is, by
 * every call that works on an open descriptor. */
static void negative_numbers_are_bad_descriptors(void)
{
    harness_group("negative descriptor numbers");
    int numbers[] = {-1, -2, -1000, (int)0x80000000};
    for (unsigned i = 0; i < COUNT_OF(numbers); i++) {
        int fd = numbers[i];
        char byte = 'x';
        struct {
            const char *call;
            long result;
        } cases[] = {
            {"close", close(fd)},
            {"read", read(fd, &byte, 1)},
            {"write", write(fd, &byte, 1)},
            {"lseek", (long)lseek(fd, 0, SEEK_SET)},
            {"fcntl", fcntl(fd, F_GETFD)},
            {"dup", dup(fd)},
            {"dup2 from", dup2(fd, 20)},
            {"dup2 to", dup2(0, fd)},
            {"fsync", fsync(fd) < 0 ? -1 : 0},
            {"ioctl", ioctl(fd, 0x8000, NULL)},
        };
        for (unsigned c = 0; c < COUNT_OF(cases); c++) {
            if (cases[c].result != -1) harness_print("%s(%d) answered %ld\n", cases[c].call, fd, cases[c].result);
            CHECK_EQ(cases[c].result, -1);
        }
        errno = 0;
        CHECK_EQ(close(fd), -1);
        CHECK_EQ(errno, EBADF);
        int32_t status = 0;
        CHECK_EQ(_kread_(fd, &byte, 1, &status), 0);
        CHECK_EQ(status, EBADF);
        CHECK_EQ(byte, 'x');
        char entries[512];
        CHECK_EQ(_kreaddir_(fd, entries, sizeof entries, 1), EBADF);
        CHECK_EQ(_kclosedir_(fd), EBADF);
    }
}

static void make_folder(const char *path, const char *file)
{
    char name[256];
    mkdir(path, 0755);
    sprintf(name, "%s/%s", path, file);
    close(open(name, O_WRONLY | O_CREAT, 0644));
}

static void remove_folder(const char *path, const char *file)
{
    char name[256];
    sprintf(name, "%s/%s", path, file);
    unlink(name);
    rmdir(path);
}

/* Reads every entry left and reports whether only "." , ".." and `only`
 * were listed. */
static int lists_only(int fd, const char *only)
{
    int other = 0, seen = 0;
    for (;;) {
        union {
            struct dirent entry;
            char room[512];
        } buffer;
        int32_t count = _kreaddir_(fd, &buffer, sizeof buffer, 1);
        if (count <= 0)
            break;
        const char *name = buffer.entry.d_name;
        if (strcmp(name, only) == 0)
            seen = 1;
        else if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
            other = 1;
    }
    return seen && !other;
}

static void read_ahead_belongs_to_the_directory(void)
{
    harness_group("directory read-ahead after close");
    char first[64], second[64];
    sprintf(first, "/tmp/kernel_resources_a_%d", (int)getpid());
    sprintf(second, "/tmp/kernel_resources_b_%d", (int)getpid());
    make_folder(first, "in_first");
    make_folder(second, "in_second");

    for (int reopen_as_stream = 0; reopen_as_stream < 2; reopen_as_stream++) {
        int fd = _kopendir_(-1, first, 0);
        CHECK(fd >= 0);
        char room[512];
        CHECK_EQ(_kreaddir_(fd, room, sizeof room, 1), 1);  /* the rest is read ahead */
        CHECK_EQ(close(fd), 0);
        int again = reopen_as_stream ? _kopendir_(-1, second, 0) : open(second, O_RDONLY);
        CHECK_EQ(again, fd);
        CHECK(lists_only(again, "in_second"));
        close(again);
    }
    remove_folder(first, "in_first");
    remove_folder(second, "in_second");
}

static void processor_time_in_fine_steps(void)
{
    harness_group("clock() in steps finer than a clock tick");
    clock_t smallest_step = 1000, last = clock();
    time_usecs start = system_time();
    while (system_time() - start < 2000000 && smallest_step >= 10) {
        clock_t now = clock();
        if (now != last && now - last < smallest_step)
            smallest_step = now - last;
        last = now;
    }
    CHECK(smallest_step < 10);
}

int main(void)
{
    kernel_descriptors_are_out_of_reach();
    negative_numbers_are_bad_descriptors();
    a_full_table_refuses_more();
    read_ahead_belongs_to_the_directory();
    processor_time_in_fine_steps();
    return harness_finish();
}
