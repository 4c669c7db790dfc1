/* Standard directories: every kind with HOME set and unset, invalid kinds,
 * the volume argument, the buffer's size at the edge, and creation with
 * some parents already present. */
#include "harness.h"
#include <errno.h>
#include <find_directory.h>
#include <fs_info.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char home_entry[1200];
static char *environment[2];

/* Replaces the whole environment with at most one entry, so find_directory sees only HOME, or no
   HOME at all when `home` is null. Any variables the process had before are dropped. */
static void use_home(const char *home)
{
    if (home) {
        strcpy(home_entry, "HOME=");
        strcat(home_entry, home);
        environment[0] = home_entry;
    } else {
        environment[0] = NULL;
    }
    /* The environment must end with a null pointer; with no HOME it is empty. */
    environment[1] = NULL;
    environ = environment;
}

struct Kind {
    int32_t kind;
    const char *path; /* with HOME unset */
};

/* Paths as expected with HOME unset. The numbers come in ranges starting at 0, 1000, 2000, 3000
   and 4000, with no gaps inside a range. */
static const struct Kind kinds[] = {
    {0, "/boot/home/Desktop"}, {1, "/boot/home/Desktop/Trash"},
    {1000, "/boot/vesk"}, {1001, "/boot/vesk/system"}, {1002, "/boot/vesk/system/add-ons"},
    {1003, "/boot/vesk/system/boot"}, {1004, "/boot/vesk/etc/fonts"}, {1005, "/boot/vesk/system/lib"},
    {1006, "/boot/vesk/system/servers"}, {1007, "/boot/vesk/apps"}, {1008, "/boot/vesk/bin"},
    {1009, "/boot/vesk/etc"}, {1010, "/boot/vesk/documentation"}, {1011, "/boot/vesk/preferences"},
    {2000, "/boot/home"}, {2001, "/boot/home/config"}, {2002, "/boot/home/config/add-ons"},
    {2003, "/boot/home/config/boot"}, {2004, "/boot/home/config/fonts"}, {2005, "/boot/home/config/lib"},
    {2006, "/boot/home/config/servers"}, {2007, "/boot/home/config/bin"}, {2008, "/boot/home/config/etc"},
    {2009, "/boot/home/config/documentation"}, {2010, "/boot/home/config/settings"},
    {2011, "/boot/develop"}, {2012, "/boot/var/log"}, {2013, "/boot/var/spool"}, {2014, "/boot/var/tmp"},
    {2015, "/boot/var"},
    {3000, "/boot/home"}, {3001, "/boot/home/config"}, {3002, "/boot/home/config/add-ons"},
    {3003, "/boot/home/config/boot"}, {3004, "/boot/home/config/fonts"}, {3005, "/boot/home/config/lib"},
    {3006, "/boot/home/config/settings"}, {3007, "/boot/home/config/vk"},
    {4000, "/boot/apps"}, {4001, "/boot/preferences"},
};

static void every_kind(void)
{
    char buffer[300];
    harness_group("every kind, HOME unset and set");
    for (int with_home = 0; with_home < 2; with_home++) {
        use_home(with_home ? "/x/y" : NULL);
        for (size_t i = 0; i < COUNT_OF(kinds); i++) {
            char expected[300];
            const char *path = kinds[i].path;
            /* With HOME set, only kinds from 2000 up that begin with "/boot/home" move. For
               example, kind 2001 with HOME "/x/y" expects "/x/y" plus "/config", giving
               "/x/y/config". Kinds 0 and 1 keep "/boot/home/Desktop" and kind 2011 keeps
               "/boot/develop". */
            if (with_home && kinds[i].kind >= 2000 && strncmp(path, "/boot/home", 10) == 0) {
                strcpy(expected, "/x/y");
                strcat(expected, path + 10);
                path = expected;
            }
            /* Zeroing first means a path left over from an earlier kind cannot pass CHECK_TEXT by
               accident. */
            memset(buffer, 0, sizeof buffer);
            CHECK_EQ(find_directory(kinds[i].kind, -1, 0, buffer, sizeof buffer), 0);
            CHECK_TEXT(buffer, path);
        }
    }
    /* Below home only through "$h": the desktop stays on the volume. */
    CHECK_EQ(find_directory(0, -1, 0, buffer, sizeof buffer), 0);
    CHECK_TEXT(buffer, "/boot/home/Desktop");
}

static void invalid_kinds(void)
{
    /* Each number sits just past the end of a range (2, 12, 1012, 2016, 3008, 4002), in a gap
       (999, 5000), or is negative or the largest int32_t. */
    static const int32_t invalid[] = {2, 12, 999, 1012, 2016, 3008, 4002, 5000, -1, -1000, 2147483647};
    char buffer[64];
    harness_group("invalid kinds and volumes");
    use_home(NULL);
    for (size_t i = 0; i < COUNT_OF(invalid); i++) {
        harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
        /* Errors come back as the return value; the sentinel shows errno is never set. */
        errno = 0x5EED;
        /* The create flag is 1 here, so an invalid kind must fail before anything is made or
           written. */
        CHECK_EQ(find_directory(invalid[i], -1, 1, buffer, sizeof buffer), EINVAL);
        CHECK(harness_untouched(buffer, sizeof buffer));
        CHECK_EQ(errno, 0x5EED);
    }

    /* The volume matters for kinds 0 and 1 only. */
    dev_t boot = dev_for_path("/boot");
    /* A volume that does not exist is still accepted for kind 1009, showing the volume is ignored
       outside kinds 0 and 1. */
    CHECK_EQ(find_directory(1009, 0x7EEEEEEE, 0, buffer, sizeof buffer), 0);
    CHECK_TEXT(buffer, "/boot/vesk/etc");
    CHECK_EQ(find_directory(1, boot, 0, buffer, sizeof buffer), 0);
    CHECK_TEXT(buffer, "/boot/home/Desktop/Trash");
    /* A volume that does not exist, and one whose file system has no
     * desktop (the host's root): no such device, buffer untouched. */
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    errno = 0x5EED;
    CHECK_EQ(find_directory(0, 0x7EEEEEEE, 0, buffer, sizeof buffer), ENODEV);
    CHECK(harness_untouched(buffer, sizeof buffer));
    CHECK_EQ(errno, 0x5EED);
    fs_info info;
    dev_t root = dev_for_path("/");
    CHECK_EQ(fs_stat_dev(root, &info), 0);
    /* The ENODEV case is checked only when the root's file system is none of the three names
       listed; otherwise it is skipped. */
    if (strcmp(info.fsh_name, "hfs") && strcmp(info.fsh_name, "arfs") && strcmp(info.fsh_name, "vkfs")) {
        CHECK_EQ(find_directory(1, root, 0, buffer, sizeof buffer), ENODEV);
        CHECK(harness_untouched(buffer, sizeof buffer));
    }
}

static void buffer_edge(void)
{
    char buffer[40];
    harness_group("buffer size at the edge");
    use_home(NULL);
    /* The path is 26 characters long. A size of 27 fits it and its NUL exactly, while 26 must be
       refused with E2BIG and the buffer left as it was. */
    size_t length = strlen("/boot/home/config/settings");
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(find_directory(2010, -1, 0, buffer, length + 1), 0);
    CHECK_TEXT(buffer, "/boot/home/config/settings");
    CHECK(harness_untouched(buffer + length + 1, sizeof buffer - length - 1));
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(find_directory(2010, -1, 0, buffer, length), E2BIG);
    CHECK(harness_untouched(buffer, sizeof buffer));
    CHECK_EQ(find_directory(2010, -1, 0, buffer, 0), E2BIG);
    CHECK_EQ(find_directory(2010, -1, 0, buffer, -5), E2BIG);
    /* A long HOME makes every home kind too long. */
    static char long_home[1100];
    /* The last byte of the static array stays 0, so HOME is "/" followed by 1098 'h' characters.
       That is far past the 40-byte buffer, and it fits home_entry's 1200 bytes together with
       "HOME=". */
    memset(long_home, 'h', sizeof long_home - 1);
    long_home[0] = '/';
    use_home(long_home);
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(find_directory(3000, -1, 0, buffer, sizeof buffer), E2BIG);
    CHECK(harness_untouched(buffer, sizeof buffer));
}

static int is_directory(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

static void creation(void)
{
    static const char home[] = "/tmp/tessera-find-directory-home";
    char buffer[200];
    harness_group("creation with some parents present");
    /* Leftovers from an earlier run are removed deepest first, because rmdir removes only empty
       directories. Failures here are ignored. */
    rmdir("/tmp/tessera-find-directory-home/config/settings");
    rmdir("/tmp/tessera-find-directory-home/config");
    rmdir(home);
    /* Only the home directory exists now, so find_directory must make both "config" and
       "config/settings" itself. */
    CHECK_EQ(mkdir(home, 0700), 0);
    use_home(home);
    CHECK(!is_directory("/tmp/tessera-find-directory-home/config"));
    CHECK_EQ(find_directory(3006, -1, 1, buffer, sizeof buffer), 0);
    CHECK_TEXT(buffer, "/tmp/tessera-find-directory-home/config/settings");
    CHECK(is_directory("/tmp/tessera-find-directory-home/config/settings"));
    struct stat status;
    CHECK_EQ(stat(buffer, &status), 0);
    CHECK_EQ(status.st_mode & 0700, 0700);
    /* Already there: 0 again. */
    CHECK_EQ(find_directory(3006, -1, 1, buffer, sizeof buffer), 0);
    /* Without the flag nothing is made. */
    CHECK_EQ(find_directory(3007, -1, 0, buffer, sizeof buffer), 0);
    CHECK(!is_directory(buffer));

    /* A parent that is a file: the failing mkdir's code; the path stays. */
    use_home("/dev/null/below");
    errno = 0;
    CHECK_EQ(find_directory(3001, -1, 1, buffer, sizeof buffer), ENOTDIR);
    CHECK_TEXT(buffer, "/dev/null/below/config");

    rmdir("/tmp/tessera-find-directory-home/config/settings");
    rmdir("/tmp/tessera-find-directory-home/config");
    CHECK_EQ(rmdir(home), 0);
}

/* Every group sets HOME itself, so the groups do not depend on each other's environment. creation
   runs last and removes what it made. */
int main(void)
{
    every_kind();
    invalid_kinds();
    buffer_edge();
    creation();
    return harness_finish();
}
