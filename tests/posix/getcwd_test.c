/* getcwd: the walk up from the current directory in the root, deep below
 * it, inside /boot (a volume mounted on the root, whose entry must be
 * confirmed by its device), with buffers of exactly the right size and one
 * byte short, at the depth limit, and with failing calls whose errno comes
 * back unchanged. */
#include "file_fixtures.h"
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static char scratch[96];

static void check_walk(const char *directory, const char *expected)
{
    char buffer[1100];
    CHECK_EQ(chdir(directory), 0);
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    char *result = getcwd(buffer, 1024);
    CHECK(result == buffer);
    if (result)
        CHECK_TEXT(result, expected);
    CHECK(harness_untouched(buffer + 1024, sizeof buffer - 1024));
}

static void walks_to_the_root(void)
{
    char deep[200];
    harness_group("walks");
    check_walk("/", "/");
    check_walk("/tmp", "/tmp");
    join(deep, scratch, "/a", NULL);
    CHECK_EQ(mkdir(deep, 0755), 0);
    join(deep, scratch, "/a/b", NULL);
    CHECK_EQ(mkdir(deep, 0755), 0);
    check_walk(deep, deep);
    /* Across the mount point of the /boot volume. */
    check_walk("/boot", "/boot");
    check_walk("/boot/vesk/etc", "/boot/vesk/etc");
    check_walk("/boot/home/config/settings", "/boot/home/config/settings");
    /* A volume of the host's: its root is confirmed the same way. */
    check_walk("/proc/sys", "/proc/sys");
}

static void buffer_sizes(void)
{
    char expected[200], buffer[300];
    harness_group("buffer sizes");
    join(expected, scratch, "/a/b", NULL);
    CHECK_EQ(chdir(expected), 0);
    size_t length = text_length(expected);

    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK(getcwd(buffer, length + 1) == buffer);
    CHECK_TEXT(buffer, expected);
    CHECK(harness_untouched(buffer + length + 1, sizeof buffer - length - 1));

    /* One byte short: nothing past the buffer, and the range error that
     * tells a caller to grow the buffer and try again. */
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    errno = ERRNO_UNTOUCHED;
    CHECK(getcwd(buffer, length) == NULL);
    CHECK_EQ(errno, ERANGE);
    CHECK(harness_untouched(buffer + length, sizeof buffer - length));

    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    errno = ERRNO_UNTOUCHED;
    CHECK(getcwd(buffer, 0) == NULL);
    CHECK(harness_untouched(buffer, sizeof buffer));
    CHECK_EQ(errno, ERANGE);
    errno = ERRNO_UNTOUCHED;
    CHECK(getcwd(buffer, 1) == NULL);
    CHECK(harness_untouched(buffer + 1, sizeof buffer - 1));
    CHECK_EQ(errno, ERANGE);

    /* The grow-and-retry loop of callers that do not know the length. */
    {
        size_t size = 4;
        char *grown = NULL;
        for (;;) {
            char *room = malloc(size);
            if (getcwd(room, size) == room) {
                grown = room;
                break;
            }
            free(room);
            if (errno != ERANGE || size > 4096)
                break;
            size *= 2;
        }
        CHECK(grown != NULL);
        if (grown)
            CHECK_TEXT(grown, expected);
        free(grown);
    }

    /* The root needs two bytes. */
    CHECK_EQ(chdir("/"), 0);
    CHECK(getcwd(buffer, 2) == buffer);
    CHECK_TEXT(buffer, "/");

    char *made = getcwd(NULL, 0);
    CHECK(made != NULL);
    if (made) {
        CHECK_TEXT(made, "/");
        made[1023] = 1; /* all 1024 bytes are the caller's */
        free(made);
    }
}

/* Makes `levels` nested directories "d" below the current one and enters
 * the deepest. */
static void descend(int levels)
{
    for (int i = 0; i < levels; i++) {
        CHECK_EQ(mkdir("d", 0755), 0);
        CHECK_EQ(chdir("d"), 0);
    }
}

static void ascend_removing(int levels)
{
    for (int i = 0; i < levels; i++) {
        CHECK_EQ(chdir(".."), 0);
        CHECK_EQ(rmdir("d"), 0);
    }
}

static int depth_of(const char *path)
{
    int depth = 0;
    for (; *path; path++)
        depth += *path == '/';
    return depth;
}

static void depth_limit(void)
{
    static char buffer[1024];
    harness_group("depth limit");
    /* The walk's relative path holds 254 levels of "/..": the root may be
     * 254 levels up, not 255. */
    int base = depth_of(scratch);
    CHECK_EQ(chdir(scratch), 0);
    descend(254 - base);
    char *result = getcwd(buffer, sizeof buffer);
    CHECK(result == buffer);
    if (result)
        CHECK_EQ(depth_of(result), 254);
    descend(1);
    errno = ERRNO_UNTOUCHED;
    CHECK(getcwd(buffer, sizeof buffer) == NULL);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    ascend_removing(255 - base);
}

static void failures_keep_their_errno(void)
{
    char buffer[256], path[200];
    harness_group("failing calls");
    join(path, scratch, "/a/b", NULL);
    CHECK_EQ(chdir(path), 0);
    static const struct {
        uint32_t number;
        int32_t code;
        int32_t times;
    } cases[] = {
        {CALL_RSTAT, EIO, 1},
        {CALL_OPENDIR, EACCES, 1},
        {CALL_READDIR, EIO, 1},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        seam_reset();
        seam_fail(cases[i].number, cases[i].code, cases[i].times);
        errno = ERRNO_UNTOUCHED;
        CHECK(getcwd(buffer, sizeof buffer) == NULL);
        CHECK_EQ(errno, cases[i].code);
    }
    seam_reset();
    CHECK(getcwd(buffer, sizeof buffer) == buffer);

    /* A directory that its parent no longer lists: the walk runs out of
     * entries, errno untouched. */
    join(path, scratch, "/gone", NULL);
    CHECK_EQ(mkdir(path, 0755), 0);
    CHECK_EQ(chdir(path), 0);
    CHECK_EQ(rmdir(path), 0);
    errno = ERRNO_UNTOUCHED;
    CHECK(getcwd(buffer, sizeof buffer) == NULL);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
}

int main(void)
{
    char path[200];
    unique_name(scratch, "/tmp/tessera-getcwd-");
    CHECK_EQ(mkdir(scratch, 0755), 0);
    walks_to_the_root();
    buffer_sizes();
    depth_limit();
    failures_keep_their_errno();
    CHECK_EQ(chdir("/"), 0);
    rmdir(join(path, scratch, "/a/b", NULL));
    rmdir(join(path, scratch, "/a", NULL));
    CHECK_EQ(rmdir(scratch), 0);
    return harness_finish();
}
