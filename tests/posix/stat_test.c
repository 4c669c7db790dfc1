/* File status: the 60-byte record as the kernel fills it from the host's,
 * the fields that the write mask of _kwstat_ applies (mode, owner, 64-bit
 * size, times), links described themselves or followed, and the devices
 * that tell the /boot volume from the root's. */
#include "file_fixtures.h"
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fcntl.h>
#include <fs_info.h>
#include <native.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

int32_t _kwstat_(int32_t base, const char *path, const struct stat *status, uint32_t mask, int32_t follow);

#define FOUR_GIB 0x100000000LL

static char scratch[96];
static char file[160];
static char link_path[160];

static void the_record_describes_the_file(void)
{
    struct stat status, through_descriptor;
    harness_group("status record");
    umask(022);
    time_t before = time(NULL);
    int fd = open(file, O_RDWR | O_CREAT | O_TRUNC, 0666);
    CHECK(fd >= 0);
    char block[1234] = {0};
    CHECK_EQ(write(fd, block, sizeof block), (ssize_t)sizeof block);
    time_t after = time(NULL);

    harness_fill(&status, HARNESS_CANARY, sizeof status);
    CHECK_EQ(stat(file, &status), 0);
    CHECK(S_ISREG(status.st_mode));
    CHECK_EQ(status.st_mode & 07777, 0644);
    CHECK_EQ(status.st_size, 1234);
    CHECK_EQ(status.st_nlink, 1);
    CHECK_EQ(status.st_uid, getuid());
    CHECK_EQ(status.st_gid, getgid());
    CHECK(status.st_blksize > 0);
    CHECK(status.st_mtime >= before && status.st_mtime <= after);
    CHECK(status.st_ctime >= before && status.st_ctime <= after);
    CHECK(status.st_crtime >= before - 1 && status.st_crtime <= after);
    CHECK(status.st_dev >= 0);

    CHECK_EQ(fstat(fd, &through_descriptor), 0);
    CHECK_EQ(through_descriptor.st_dev, status.st_dev);
    CHECK_EQ(through_descriptor.st_ino, status.st_ino);
    CHECK_EQ(through_descriptor.st_size, 1234);
    CHECK_EQ(close(fd), 0);

    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(fstat(fd, &status), -1);
    CHECK_EQ(errno, EBADF);
}

static void links_are_followed_or_described(void)
{
    struct stat target, followed, itself;
    harness_group("stat follows links, lstat does not");
    CHECK_EQ(symlink(file, link_path), 0);
    CHECK_EQ(stat(file, &target), 0);
    CHECK_EQ(stat(link_path, &followed), 0);
    CHECK_EQ(lstat(link_path, &itself), 0);
    CHECK_EQ(followed.st_ino, target.st_ino);
    CHECK(S_ISREG(followed.st_mode));
    CHECK(S_ISLNK(itself.st_mode));
    CHECK(itself.st_ino != target.st_ino);
    CHECK_EQ(itself.st_size, (off_t)text_length(file));

    /* A link's own mode cannot be changed on this host; its target's can. */
    CHECK_EQ(_kwstat_(-1, link_path, &itself, WSTAT_MODE, 0), ERR_UNSUPPORTED);
    CHECK_EQ(unlink(link_path), 0);
}

struct MissingCase {
    const char *suffix;
    int32_t code;
};

static void errors_arrive_unchanged(void)
{
    static const struct MissingCase cases[] = {
        {"/missing", ENOENT},
        {"/missing/deeper", ENOENT},
        {"/file/below-a-file", ENOTDIR},
    };
    char path[200];
    struct stat status;
    harness_group("status errors");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        join(path, scratch, cases[i].suffix, NULL);
        errno = ERRNO_UNTOUCHED;
        CHECK_EQ(stat(path, &status), -1);
        CHECK_EQ(errno, cases[i].code);
        errno = ERRNO_UNTOUCHED;
        CHECK_EQ(lstat(path, &status), -1);
        CHECK_EQ(errno, cases[i].code);
        errno = ERRNO_UNTOUCHED;
        CHECK_EQ(chmod(path, 0600), -1);
        CHECK_EQ(errno, cases[i].code);
    }
    /* Fields outside the write mask are refused, not guessed at. */
    CHECK_EQ(_kwstat_(-1, file, &status, 0x40, 1), ERR_BAD_VALUE);
}

static void masked_fields_are_written(void)
{
    struct stat status;
    harness_group("write mask");
    CHECK_EQ(chmod(file, 0600), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK_EQ(status.st_mode & 07777, 0600);
    CHECK(S_ISREG(status.st_mode));

    /* Sizes travel as 64 bits. */
    CHECK_EQ(truncate(file, FOUR_GIB + 16), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK_EQ(status.st_size, FOUR_GIB + 16);
    int fd = open(file, O_RDWR);
    CHECK(fd >= 0);
    CHECK_EQ(ftruncate(fd, 10), 0);
    CHECK_EQ(fstat(fd, &status), 0);
    CHECK_EQ(status.st_size, 10);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(ftruncate(fd, -1), -1);
    CHECK_EQ(errno, EINVAL);

    /* Giving a file to its own owner always works; the super-user can give
     * it to anyone. */
    CHECK_EQ(chown(file, getuid(), getgid()), 0);
    CHECK_EQ(fchown(fd, getuid(), getgid()), 0);
    if (geteuid() == 0) {
        CHECK_EQ(chown(file, 1234, 5678), 0);
        CHECK_EQ(stat(file, &status), 0);
        CHECK_EQ(status.st_uid, 1234);
        CHECK_EQ(status.st_gid, 5678);
        CHECK_EQ(fchown(fd, 4321, 8765), 0);
        CHECK_EQ(fstat(fd, &status), 0);
        CHECK_EQ(status.st_uid, 4321);
        CHECK_EQ(status.st_gid, 8765);
        CHECK_EQ(chown(file, 0, 0), 0);
    }
    CHECK_EQ(close(fd), 0);

    struct utimbuf times = {1000000000, 1200000000};
    CHECK_EQ(utime(file, &times), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK_EQ(status.st_atime, 1000000000);
    CHECK_EQ(status.st_mtime, 1200000000);
    time_t before = time(NULL);
    CHECK_EQ(utime(file, NULL), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK(status.st_atime >= before && status.st_atime <= time(NULL));
    CHECK_EQ(status.st_atime, status.st_mtime);
}

static void boot_is_a_volume_of_its_own(void)
{
    struct stat boot, root, above_boot, boot_again, inside;
    harness_group("/boot is mounted on the root");
    CHECK_EQ(stat("/boot", &boot), 0);
    CHECK_EQ(stat("/", &root), 0);
    CHECK(S_ISDIR(boot.st_mode));
    CHECK(boot.st_dev != root.st_dev);
    CHECK_EQ(dev_for_path("/boot"), boot.st_dev);
    CHECK_EQ(dev_for_path("/"), root.st_dev);
    CHECK_EQ(dev_for_path("/boot/vesk/etc"), boot.st_dev);

    /* ".." of the volume's root is the system's root, however spelt. */
    CHECK_EQ(stat("/boot/..", &above_boot), 0);
    CHECK_EQ(above_boot.st_ino, root.st_ino);
    CHECK_EQ(above_boot.st_dev, root.st_dev);
    CHECK_EQ(stat("/boot/vesk/../../boot", &boot_again), 0);
    CHECK_EQ(boot_again.st_ino, boot.st_ino);
    CHECK_EQ(boot_again.st_dev, boot.st_dev);
    CHECK_EQ(chdir("/boot/vesk"), 0);
    CHECK_EQ(stat("../../boot/vesk/etc", &inside), 0);
    CHECK_EQ(inside.st_dev, boot.st_dev);
    CHECK_EQ(stat("../..", &above_boot), 0);
    CHECK_EQ(above_boot.st_ino, root.st_ino);
    CHECK_EQ(chdir("/"), 0);
    CHECK_EQ(stat("boot", &boot_again), 0);
    CHECK_EQ(boot_again.st_ino, boot.st_ino);
    CHECK_EQ(boot_again.st_dev, boot.st_dev);

    /* The zone files are the host's, reached through a link in /boot. */
    struct stat zones;
    CHECK_EQ(lstat("/boot/vesk/etc/timezones", &zones), 0);
    CHECK(S_ISLNK(zones.st_mode));
    CHECK_EQ(stat("/boot/vesk/etc/timezones/UTC", &zones), 0);
    CHECK(S_ISREG(zones.st_mode));
}

/* The volume of a node follows from where its path leads, links resolved,
 * also when a name that was looked up before now leads somewhere else: after
 * this team renamed it, after it moved, and after a child team changed it. */
static void volumes_follow_links_and_changed_names(void)
{
    char folder[200], moved[200], inner[200], outer[200];
    struct stat status;
    dev_t boot = dev_for_path("/boot");
    dev_t root = dev_for_path("/");
    harness_group("links into and out of /boot, and names that change");
    join(folder, scratch, "/folder", NULL);
    join(moved, scratch, "/moved", NULL);
    join(inner, folder, "/etc", NULL);
    join(outer, folder, "/inner", NULL);

    /* A folder of the root volume, then a link into /boot in its place. */
    CHECK_EQ(mkdir(folder, 0755), 0);
    CHECK_EQ(mkdir(outer, 0755), 0);
    CHECK_EQ(stat(outer, &status), 0);
    CHECK_EQ(status.st_dev, root);
    CHECK_EQ(rename(folder, moved), 0);
    CHECK_EQ(symlink("/boot/vesk", folder), 0);
    CHECK_EQ(stat(inner, &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(lstat(folder, &status), 0);
    CHECK(S_ISLNK(status.st_mode));
    CHECK_EQ(status.st_dev, root);
    CHECK_EQ(stat(folder, &status), 0);
    CHECK_EQ(status.st_dev, boot);
    /* The same by relative names from a folder outside /boot: the text
     * names no place in /boot, the link leads there. */
    CHECK_EQ(chdir(scratch), 0);
    CHECK_EQ(stat("folder/etc", &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(lstat("folder//etc", &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(lstat("folder", &status), 0);
    CHECK_EQ(status.st_dev, root);
    CHECK_EQ(stat("folder/", &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(chdir("/"), 0);

    /* Out of /boot: the zone link leads to the host's folder. */
    CHECK_EQ(lstat("/boot/vesk/etc/timezones", &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(stat("/boot/vesk/etc/timezones/UTC", &status), 0);
    CHECK(status.st_dev != boot);
    CHECK_EQ(chdir("/boot/vesk/etc"), 0);
    CHECK_EQ(stat("timezones/UTC", &status), 0);
    CHECK(status.st_dev != boot);
    CHECK_EQ(lstat("timezones", &status), 0);
    CHECK_EQ(status.st_dev, boot);

    /* The same relative name after the current directory moved. */
    CHECK_EQ(chdir(moved), 0);
    CHECK_EQ(stat("inner", &status), 0);
    CHECK_EQ(status.st_dev, root);
    CHECK_EQ(chdir("/boot/vesk"), 0);
    CHECK_EQ(stat("etc", &status), 0);
    CHECK_EQ(status.st_dev, boot);
    CHECK_EQ(chdir("/"), 0);

    /* A child team puts the folder back; the parent sees where it leads. */
    CHECK_EQ(stat(inner, &status), 0);
    CHECK_EQ(status.st_dev, boot);
    pid_t child = fork();
    if (child == 0) {
        int fine = unlink(folder) == 0 && rename(moved, folder) == 0;
        _exit(fine ? 0 : 1);
    }
    int child_status = -1;
    CHECK_EQ(waitpid(child, &child_status, 0), child);
    CHECK_EQ(child_status, 0);
    CHECK_EQ(stat(outer, &status), 0);
    CHECK_EQ(status.st_dev, root);
    CHECK_EQ(rmdir(outer), 0);
    CHECK_EQ(rmdir(folder), 0);
}

static void dev_for_path_reports_raw_codes(void)
{
    char path[200];
    harness_group("dev_for_path failures");
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(dev_for_path(join(path, scratch, "/missing", NULL)), ENOENT);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    seam_reset();
    seam_fail(CALL_RSTAT, EIO, 1);
    CHECK_EQ(dev_for_path("/"), EIO);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    struct SeamTraceEntry call = {0};
    CHECK(seam_last_call(CALL_RSTAT, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)-1);
    CHECK_EQ(call.arguments[3], 1);
    seam_reset();
}

/* Absolute spellings of /boot and /pipe: each leads where the plain name
 * does, however many separators and "." components it has. */
static void spellings_of_mounted_folders(void)
{
    static const struct {
        const char *text, *same_as;
    } cases[] = {
        {"//boot", "/boot"}, {"/./boot", "/boot"}, {"/.//./boot/", "/boot"},
        {"//boot//vesk", "/boot/vesk"}, {"/./boot/./vesk/.", "/boot/vesk"},
        {"//pipe", "/pipe"}, {"/./pipe/", "/pipe"},
    };
    struct stat expected, found;
    harness_group("spellings of /boot and /pipe");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        CHECK_EQ(stat(cases[i].same_as, &expected), 0);
        CHECK_EQ(stat(cases[i].text, &found), 0);
        if (found.st_dev != expected.st_dev || found.st_ino != expected.st_ino)
            harness_print("differs: %s\n", cases[i].text);
        CHECK_EQ(found.st_dev, expected.st_dev);
        CHECK_EQ(found.st_ino, expected.st_ino);
    }
    CHECK_EQ(stat("/boots", &found), -1);
    CHECK_EQ(errno, ENOENT);
}

/* The scratch folder as the current one, holding a file "edge" and the
 * folders "sub" and "sub/inner"; and the way back. */
static void enter_edge_fixture(void)
{
    CHECK_EQ(chdir(scratch), 0);
    int fd = open("edge", O_WRONLY | O_CREAT, 0644);
    CHECK(fd >= 0);
    close(fd);
    CHECK_EQ(mkdir("sub", 0755), 0);
    CHECK_EQ(mkdir("sub/inner", 0755), 0);
}

static void leave_edge_fixture(void)
{
    CHECK_EQ(rmdir("sub/inner"), 0);
    CHECK_EQ(rmdir("sub"), 0);
    CHECK_EQ(unlink("edge"), 0);
    CHECK_EQ(chdir("/"), 0);
}

/* Paths whose text ends at the last byte of the memory that holds it: the
 * kernel reads a path a word at a time, never past the page of its end.
 * Each text gives the same answer there as from the stack. */
static void paths_at_the_end_of_memory(void)
{
    static const char *const texts[] = {
        "edge", "./edge", "edge/", "sub/../edge", "sub//inner", "sub/inner", "sub/./inner",
        "missing", "a/b/c/d/e/f", "ed", "e", ".", "sub", "sub/", "boot",
    };
    char *memory = NULL;
    struct stat expected, found;
    harness_group("paths that end where memory ends");
    enter_edge_fixture();
    /* Two free pages found, then only the first of them taken: what
     * follows it is not there. */
    area_ident area = create_area("path edge", (void **)&memory, ANY_ADDRESS, 8192, NO_LOCK,
                                  READ_AREA | WRITE_AREA);
    CHECK(area > 0);
    CHECK_EQ(delete_area(area), 0);
    area = create_area("path edge", (void **)&memory, EXACT_ADDRESS, 4096, NO_LOCK, READ_AREA | WRITE_AREA);
    CHECK(area > 0);
    for (size_t i = 0; area > 0 && i < sizeof texts / sizeof texts[0]; i++) {
        size_t length = text_length(texts[i]);
        char *text = memory + 4096 - (length + 1);
        join(text, texts[i], NULL, NULL);
        int wanted = stat(texts[i], &expected);
        CHECK_EQ(stat(text, &found), wanted);
        if (wanted == 0 && found.st_ino != expected.st_ino)
            harness_print("differs: %s\n", texts[i]);
        if (wanted == 0)
            CHECK_EQ(found.st_ino, expected.st_ino);
    }
    if (area > 0)
        CHECK_EQ(delete_area(area), 0);
    leave_edge_fixture();
}

/* Paths read across a page boundary at every position of the text, and
 * paths at the kernel's length limit: 1279 characters reach the host
 * (which does not find them), 1280 are too long, wherever they lie. */
static void paths_across_pages_and_at_the_limit(void)
{
    static const char *const texts[] = {"sub/inner", "edge", "sub/./inner", "sub/../edge", "missing/x"};
    static char long_text[1400];
    char *memory = NULL;
    struct stat expected, found;
    harness_group("paths across pages and at the length limit");
    enter_edge_fixture();
    area_ident area = create_area("path pages", (void **)&memory, ANY_ADDRESS, 8192, NO_LOCK,
                                  READ_AREA | WRITE_AREA);
    CHECK(area > 0);
    int differences = 0;
    for (size_t i = 0; area > 0 && i < sizeof texts / sizeof texts[0]; i++) {
        size_t length = text_length(texts[i]);
        int wanted = stat(texts[i], &expected);
        for (size_t before = 0; before <= length; before++) {
            char *text = memory + 4096 - before;
            join(text, texts[i], NULL, NULL);
            int result = stat(text, &found);
            differences += result != wanted || (wanted == 0 && found.st_ino != expected.st_ino);
        }
    }
    CHECK_EQ(differences, 0);

    /* Components of 9 characters and a separator, cut to the length. */
    for (size_t i = 0; i < sizeof long_text - 1; i++)
        long_text[i] = i % 10 == 9 ? '/' : 'x';
    struct {
        size_t length;
        int error;
    } limits[] = {{1279, ENOENT}, {1280, ENAMETOOLONG}, {1300, ENAMETOOLONG}};
    for (size_t i = 0; i < sizeof limits / sizeof limits[0]; i++) {
        long_text[limits[i].length] = 0;
        if (long_text[limits[i].length - 1] == '/')
            long_text[limits[i].length - 1] = 'x';
        errno = 0;
        CHECK_EQ(stat(long_text, &found), -1);
        CHECK_EQ(errno, limits[i].error);
        if (area > 0) {
            char *text = memory + 8192 - (limits[i].length + 1);
            join(text, long_text, NULL, NULL);
            errno = 0;
            CHECK_EQ(stat(text, &found), -1);
            CHECK_EQ(errno, limits[i].error);
        }
        long_text[limits[i].length] = limits[i].length % 10 == 9 ? '/' : 'x';
    }
    if (area > 0)
        CHECK_EQ(delete_area(area), 0);
    leave_edge_fixture();
}

int main(void)
{
    unique_name(scratch, "/tmp/tessera-stat-");
    CHECK_EQ(mkdir(scratch, 0755), 0);
    join(file, scratch, "/file", NULL);
    join(link_path, scratch, "/link", NULL);
    the_record_describes_the_file();
    links_are_followed_or_described();
    errors_arrive_unchanged();
    masked_fields_are_written();
    boot_is_a_volume_of_its_own();
    dev_for_path_reports_raw_codes();
    volumes_follow_links_and_changed_names();
    paths_at_the_end_of_memory();
    paths_across_pages_and_at_the_limit();
    spellings_of_mounted_folders();
    CHECK_EQ(unlink(file), 0);
    CHECK_EQ(rmdir(scratch), 0);
    return harness_finish();
}
