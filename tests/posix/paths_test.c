/* Path operations: what each wrapper hands the kernel (the base descriptor
 * -1 before every resolved path, the follow flag and write mask of the
 * status calls, mount's seven words), kernel failures arriving unchanged in
 * errno, and the operations on real files. */
#include "file_fixtures.h"
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fcntl.h>
#include <fs_info.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

/* The C library declares rename in <stdio.h>, which is not included here, so its prototype is
   given directly. */
int rename(const char *existing, const char *path);

/* A word the argument check skips (a record on the wrapper's stack). */
#define ANY 0xA11A11A1u
/* Turns a pointer or an integer into the 32-bit word the trace records; W(-1), for example,
   becomes 0xFFFFFFFF, the word a base descriptor of -1 shows up as. */
#define W(value) ((uint32_t)(value))

/* These objects have fixed addresses, so the words a case expects can name them; the same address
   must reach the kernel unchanged. */
static const char path_a[] = "first/path";
static const char path_b[] = "second/path";
static const char text_c[] = "third";
/* Its size, 17, is the fourth word readlink is expected to pass. */
static char link_buffer[17];
static struct stat status_record;
static struct utimbuf some_times = {100, 200};
static char mount_parameters[4];

/* Each wrapper takes no arguments so that the table can call it through one pointer type; its
   fixed values (descriptor 5, owner 7, group 8, length 99) reappear in the expected words. */
static int do_chdir(void) { return chdir(path_a); }
static int do_access(void) { return access(path_a, R_OK | W_OK); }
static int do_link(void) { return link(path_a, path_b); }
static int do_rename(void) { return rename(path_a, path_b); }
static int do_symlink(void) { return symlink(path_a, path_b); }
static int do_readlink(void) { return (int)readlink(path_a, link_buffer, sizeof link_buffer); }
static int do_unlink(void) { return unlink(path_a); }
static int do_mkdir(void) { return mkdir(path_a, 0777); }
static int do_rmdir(void) { return rmdir(path_a); }
static int do_stat(void) { return stat(path_a, &status_record); }
static int do_lstat(void) { return lstat(path_a, &status_record); }
static int do_fstat(void) { return fstat(5, &status_record); }
static int do_chmod(void) { return chmod(path_a, 0640); }
static int do_chown(void) { return chown(path_a, 7, 8); }
static int do_fchown(void) { return fchown(5, 7, 8); }
static int do_truncate(void) { return truncate(path_a, 99); }
static int do_ftruncate(void) { return ftruncate(5, 99); }
static int do_utime(void) { return utime(path_a, &some_times); }
static int do_mount(void) { return mount(path_a, path_b, text_c, 0x11, mount_parameters, 99); }
static int do_unmount(void) { return unmount(path_a); }

/* One row per wrapper: the traced call number, the error forced on that call, and the first
   word_count argument words the trace must hold, with ANY skipping a word. */
struct WrapperCase {
    const char *name;
    int (*invoke)(void);
    uint32_t number;
    int32_t code; /* forced on the kernel call: nothing reaches the host */
    uint32_t words[7];
    int word_count;
};

static void wrappers_hand_the_kernel_their_arguments(void)
{
    harness_group("arguments reaching the kernel, failures in errno");
    /* mkdir's expected third word, 0755, depends on this mask: 0777 & ~022 = 0755, so the wrapper
       must apply the mask before the call. */
    umask(022);
    /* access expects 6 for R_OK | W_OK; stat and lstat differ only in the follow word (1 and 0);
       fstat passes descriptor 5 with no path; the wstat rows differ in the fourth word (1 chmod, 6
       chown, 8 truncate, 0x30 utime); symlink's target comes first, without a base descriptor. */
    const struct WrapperCase cases[] = {
        {"chdir", do_chdir, CALL_CHDIR, ENOENT, {W(-1), W(path_a)}, 2},
        {"access", do_access, CALL_ACCESS, EACCES, {W(-1), W(path_a), 6}, 3},
        {"link", do_link, CALL_LINK, EXDEV, {W(-1), W(path_a), W(-1), W(path_b)}, 4},
        {"rename", do_rename, CALL_RENAME, EXDEV, {W(-1), W(path_a), W(-1), W(path_b)}, 4},
        {"symlink", do_symlink, CALL_SYMLINK, EEXIST, {W(path_a), W(-1), W(path_b)}, 3},
        {"readlink", do_readlink, CALL_READLINK, EINVAL,
         {W(-1), W(path_a), W(link_buffer), sizeof link_buffer}, 4},
        {"unlink", do_unlink, CALL_UNLINK, EISDIR, {W(-1), W(path_a)}, 2},
        {"mkdir", do_mkdir, CALL_MKDIR, EEXIST, {W(-1), W(path_a), 0755}, 3},
        {"rmdir", do_rmdir, CALL_RMDIR, ENOTEMPTY, {W(-1), W(path_a)}, 2},
        {"stat", do_stat, CALL_RSTAT, ENOENT, {W(-1), W(path_a), W(&status_record), 1}, 4},
        {"lstat", do_lstat, CALL_RSTAT, ELOOP, {W(-1), W(path_a), W(&status_record), 0}, 4},
        {"fstat", do_fstat, CALL_RSTAT, EBADF, {5, 0, W(&status_record), 1}, 4},
        {"chmod", do_chmod, CALL_WSTAT, EPERM, {W(-1), W(path_a), ANY, 1, 1}, 5},
        {"chown", do_chown, CALL_WSTAT, EPERM, {W(-1), W(path_a), ANY, 6, 1}, 5},
        {"fchown", do_fchown, CALL_WSTAT, EBADF, {5, 0, ANY, 6, 0}, 5},
        {"truncate", do_truncate, CALL_WSTAT, EFBIG, {W(-1), W(path_a), ANY, 8, 1}, 5},
        {"ftruncate", do_ftruncate, CALL_WSTAT, EROFS, {5, 0, ANY, 8, 1}, 5},
        {"utime", do_utime, CALL_WSTAT, EPERM, {W(-1), W(path_a), ANY, 0x30, 1}, 5},
        {"mount", do_mount, CALL_MOUNT, EBUSY,
         {W(path_a), W(-1), W(path_b), W(text_c), 0x11, W(mount_parameters), 99}, 7},
        {"unmount", do_unmount, CALL_UNMOUNT, EBUSY, {W(-1), W(path_a)}, 2},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        const struct WrapperCase *test = &cases[i];
        /* Clears failures and trace left by the previous row, so a count or last call cannot come
           from another wrapper. */
        seam_reset();
        seam_fail(test->number, test->code, 1);
        errno = ERRNO_UNTOUCHED;
        int result = test->invoke();
        /* errno is copied before the seam calls run, so the value checked is the one the wrapper
           left. */
        int errno_after = errno;
        struct SeamTraceEntry call;
        int traced = seam_last_call(test->number, &call);
        /* Resetting again keeps the forced failure from reaching the next group's real calls. */
        seam_reset();
        /* Prints the row's name only on a mismatch, so the harness output says which wrapper
           failed. */
        if (result != -1 || errno_after != test->code || !traced)
            harness_print("case %s\n", test->name);
        CHECK_EQ(result, -1);
        CHECK_EQ(errno_after, test->code);
        CHECK(traced);
        /* call is read only when traced, since seam_last_call may have filled nothing otherwise. */
        for (int word = 0; traced && word < test->word_count; word++) {
            if (test->words[word] == ANY)
                continue;
            if (call.arguments[word] != test->words[word])
                harness_print("case %s, word %d\n", test->name, word);
            CHECK_EQ(call.arguments[word], test->words[word]);
        }
    }
}

/* mknod and mkfifo must fail with EINVAL on their own: neither mkdir nor the call counted under
   number 0 may be reached. */
static void unsupported_nodes_fail_without_the_kernel(void)
{
    harness_group("mknod and mkfifo");
    seam_reset();
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(mknod("/tmp/never", S_IFCHR | 0600, 0), -1);
    CHECK_EQ(errno, EINVAL);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(mkfifo("/tmp/never", 0600), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(seam_count(CALL_MKDIR) + seam_count(0 /* _kopen_ */), 0);
}

/* A per-process folder below /tmp, named in main before the real-file groups run; each group
   removes what it made, so main's final rmdir succeeds. */
static char scratch[96];

/* Places `name` under scratch with a "/" between; callers' 160-byte buffers must hold both parts. */
static char *in_scratch(char *out, const char *name)
{
    return join(out, scratch, "/", name);
}

static void make_file(const char *path)
{
    /* O_TRUNC leaves exactly the eight bytes written below, even if the file already existed. */
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    CHECK_EQ(write(fd, "contents", 8), 8);
    CHECK_EQ(close(fd), 0);
}

static void directories_are_made_and_removed(void)
{
    char directory[160], inner[160];
    struct stat status;
    harness_group("mkdir and rmdir");
    umask(022);
    in_scratch(directory, "made");
    CHECK_EQ(mkdir(directory, 0777), 0);
    CHECK_EQ(stat(directory, &status), 0);
    CHECK(S_ISDIR(status.st_mode));
    CHECK_EQ(status.st_mode & 0777, 0755); /* the creation mask's bits are gone */
    errno = ERRNO_UNTOUCHED;
    /* A second mkdir on the same path fails with EEXIST. */
    CHECK_EQ(mkdir(directory, 0777), -1);
    CHECK_EQ(errno, EEXIST);

    join(inner, directory, "/inner", NULL);
    CHECK_EQ(mkdir(inner, 0700), 0);
    errno = ERRNO_UNTOUCHED;
    /* The parent still holds inner, so it cannot go until inner is removed. */
    CHECK_EQ(rmdir(directory), -1);
    CHECK_EQ(errno, ENOTEMPTY);
    CHECK_EQ(rmdir(inner), 0);
    CHECK_EQ(rmdir(directory), 0);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(rmdir(directory), -1);
    CHECK_EQ(errno, ENOENT);
}

static void links_are_made_and_read(void)
{
    char file[160], second[160], link_path[160];
    struct stat status;
    unsigned char buffer[32];
    harness_group("link, symlink, readlink, unlink, rename");
    in_scratch(file, "file");
    in_scratch(second, "second");
    in_scratch(link_path, "link");
    make_file(file);

    /* A hard link raises the count to 2; removing it brings the count back to 1. */
    CHECK_EQ(link(file, second), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK_EQ(status.st_nlink, 2);
    CHECK_EQ(unlink(second), 0);
    CHECK_EQ(stat(file, &status), 0);
    CHECK_EQ(status.st_nlink, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(unlink(second), -1);
    CHECK_EQ(errno, ENOENT);

    /* readlink stores the text without a terminator, and never more than
     * the buffer's size. */
    CHECK_EQ(symlink("some/target", link_path), 0);
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    /* "some/target" is 11 bytes; the canary at byte 11 shows that no terminator was stored. */
    CHECK_EQ(readlink(link_path, (char *)buffer, 20), 11);
    CHECK(buffer[0] == 's' && buffer[10] == 't');
    CHECK(harness_untouched(buffer + 11, sizeof buffer - 11));
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    /* With room for 4, only "some" is stored and 4 is returned, not an error. */
    CHECK_EQ(readlink(link_path, (char *)buffer, 4), 4);
    CHECK(buffer[0] == 's' && buffer[3] == 'e');
    CHECK(harness_untouched(buffer + 4, sizeof buffer - 4));
    errno = ERRNO_UNTOUCHED;
    /* A regular file is not a link: EINVAL. */
    CHECK_EQ(readlink(file, (char *)buffer, sizeof buffer), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(unlink(link_path), 0);

    /* A link into /boot keeps the system's name, and leads there. */
    CHECK_EQ(symlink("/boot/vesk", link_path), 0);
    char text[32];
    /* One byte is held back for the terminator written below; the length > 0 guard keeps a failed
       call from indexing at -1. */
    ssize_t length = readlink(link_path, text, sizeof text - 1);
    CHECK_EQ(length, 10);
    text[length > 0 ? length : 0] = 0;
    CHECK_TEXT(text, "/boot/vesk");
    CHECK_EQ(stat(link_path, &status), 0);
    CHECK(S_ISDIR(status.st_mode));
    /* The device matches /boot's, so stat followed the link into that volume. */
    CHECK_EQ(status.st_dev, dev_for_path("/boot"));
    CHECK_EQ(unlink(link_path), 0);

    /* After the move the old name is gone and the new one keeps read and write access. */
    CHECK_EQ(rename(file, second), 0);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(access(file, F_OK), -1);
    CHECK_EQ(errno, ENOENT);
    CHECK_EQ(access(second, R_OK | W_OK), 0);
    CHECK_EQ(unlink(second), 0);
}

static void the_current_directory_moves(void)
{
    char directory[160];
    struct stat through_relative, through_absolute;
    harness_group("chdir");
    in_scratch(directory, "here");
    CHECK_EQ(mkdir(directory, 0755), 0);
    CHECK_EQ(chdir(directory), 0);
    make_file("relative-file");
    CHECK_EQ(stat("relative-file", &through_relative), 0);
    char absolute[200];
    CHECK_EQ(stat(join(absolute, directory, "/relative-file", NULL), &through_absolute), 0);
    /* Equal inodes show the relative path resolved inside the new current directory. */
    CHECK_EQ(through_relative.st_ino, through_absolute.st_ino);
    CHECK_EQ(unlink("relative-file"), 0);
    CHECK_EQ(chdir(".."), 0);
    CHECK_EQ(rmdir(directory), 0);
    errno = ERRNO_UNTOUCHED;
    /* The removed directory can no longer be entered. */
    CHECK_EQ(chdir(directory), -1);
    CHECK_EQ(errno, ENOENT);
    /* Leaves scratch, so the process is no longer inside it when main removes it. */
    CHECK_EQ(chdir("/"), 0);
}

int main(void)
{
    /* The argument cases run before scratch exists: their kernel calls are forced to fail, so they
       touch no real files. */
    wrappers_hand_the_kernel_their_arguments();
    unsupported_nodes_fail_without_the_kernel();
    unique_name(scratch, "/tmp/tessera-paths-");
    CHECK_EQ(mkdir(scratch, 0755), 0);
    directories_are_made_and_removed();
    links_are_made_and_read();
    the_current_directory_moves();
    CHECK_EQ(rmdir(scratch), 0);
    return harness_finish();
}
