/* Volumes: the boot volume first in the list with file system "vkfs", every
 * volume listed once, fs_stat_dev describing what next_dev found, raw codes
 * from the native calls, and mounting refused with a clear code after its
 * arguments have been checked. */
#include "file_fixtures.h"
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <fs_info.h>
#include <sys/stat.h>

/* Bound on the walk, so a list that never ended cannot overrun devices. */
#define MAX_VOLUMES 256

/* Walks next_dev from cookie 0, expecting distinct devices, the boot device first and the root
   device exactly once. */
static void the_volume_list(void)
{
    static dev_t devices[MAX_VOLUMES];
    fs_info info;
    harness_group("next_dev and fs_stat_dev");
    dev_t boot = dev_for_path("/boot");
    dev_t root = dev_for_path("/");
    CHECK(boot >= 0 && root >= 0 && boot != root);

    int32_t cookie = 0;
    int count = 0;
    dev_t device;
    int found_root = 0;
    errno = ERRNO_UNTOUCHED;
    while ((device = next_dev(&cookie)) >= 0 && count < MAX_VOLUMES) {
        for (int i = 0; i < count; i++)
            CHECK(devices[i] != device);
        devices[count++] = device;
        found_root += device == root;
        /* The cookie advances by one per volume, so after n volumes it holds n. */
        CHECK_EQ(cookie, count);
    }
    CHECK(device < 0); /* the end is a code, errno untouched */
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    CHECK(count >= 2);
    CHECK_EQ(devices[0], boot);
    CHECK_EQ(found_root, 1);

    /* The canary fill means every value checked below was written by this call. */
    harness_fill(&info, HARNESS_CANARY, sizeof info);
    CHECK_EQ(fs_stat_dev(boot, &info), 0);
    CHECK_EQ(info.dev, boot);
    CHECK_TEXT(info.fsh_name, "vkfs");
    CHECK_TEXT(info.volume_name, "boot");
    struct stat boot_root;
    CHECK_EQ(stat("/boot", &boot_root), 0);
    /* info.root is the inode of the volume's root folder, the one stat reports for /boot. */
    CHECK_EQ(info.root, boot_root.st_ino);
    CHECK(info.block_size > 0 && info.total_blocks > 0);

    CHECK_EQ(fs_stat_dev(root, &info), 0);
    CHECK_EQ(info.dev, root);
    CHECK(info.fsh_name[0] != 0);
    CHECK_TEXT(info.volume_name, ""); /* "/" + name + "/" is the volume's root */

    errno = ERRNO_UNTOUCHED;
    /* A negative device gives EINVAL, while a positive one that no volume has gives ENODEV. */
    CHECK_EQ(fs_stat_dev(-5, &info), -1);
    CHECK_EQ(errno, EINVAL);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(fs_stat_dev(0x7EEEEEEE, &info), -1);
    CHECK_EQ(errno, ENODEV);
    /* A negative cookie ends the walk at once, again leaving errno alone. */
    cookie = -3;
    errno = ERRNO_UNTOUCHED;
    CHECK(next_dev(&cookie) < 0);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
}

static void what_reaches_the_kernel(void)
{
    struct SeamTraceEntry call = {0};
    fs_info info;
    int32_t cookie = 3;
    harness_group("volume calls' arguments");
    seam_reset();
    /* With CALL_STATFS failing with EIO, next_dev returns the code as its value, whereas
       fs_stat_dev returns -1 and puts EIO in errno. */
    seam_fail(CALL_STATFS, EIO, 2);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(next_dev(&cookie), EIO);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    CHECK(seam_last_call(CALL_STATFS, &call));
    /* next_dev passes -1, the cookie's address, -1 and 0; fs_stat_dev below passes the device, 0,
       -1, 0 and the record's address. */
    CHECK_EQ(call.arguments[0], (uint32_t)-1);
    CHECK_EQ(call.arguments[1], (uint32_t)&cookie);
    CHECK_EQ(call.arguments[2], (uint32_t)-1);
    CHECK_EQ(call.arguments[3], 0);

    CHECK_EQ(fs_stat_dev(42, &info), -1);
    CHECK_EQ(errno, EIO);
    CHECK(seam_last_call(CALL_STATFS, &call));
    CHECK_EQ(call.arguments[0], 42);
    CHECK_EQ(call.arguments[1], 0);
    CHECK_EQ(call.arguments[2], (uint32_t)-1);
    CHECK_EQ(call.arguments[3], 0);
    CHECK_EQ(call.arguments[4], (uint32_t)&info);
    seam_reset();
}

/* The path is checked first: a missing mount point gives ENOENT and an existing one
   ERR_UNSUPPORTED, for mount and unmount alike. */
static void mounting_is_refused(void)
{
    harness_group("mount and unmount");
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(mount("vkfs", "/tmp", "/dev/null", 0, NULL, 0), -1);
    CHECK_EQ(errno, ERR_UNSUPPORTED);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(mount("vkfs", "/tmp/tessera-no-such-mount-point", "/dev/null", 0, NULL, 0), -1);
    CHECK_EQ(errno, ENOENT);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(unmount("/boot"), -1);
    CHECK_EQ(errno, ERR_UNSUPPORTED);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(unmount("/tmp/tessera-no-such-mount-point"), -1);
    CHECK_EQ(errno, ENOENT);
}

int main(void)
{
    the_volume_list();
    what_reaches_the_kernel();
    mounting_is_refused();
    return harness_finish();
}
