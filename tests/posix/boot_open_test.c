/* open reaches /boot through the kernel's mount table however the path is
 * spelled: absolute, relative from the root, and back out with "..". */
#include "harness.h"
#include <fcntl.h>
#include <unistd.h>

static int opens_zone_file(const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    char magic[4] = {0};
    int ok = read(fd, magic, 4) == 4 && magic[0] == 'T' && magic[1] == 'Z';
    close(fd);
    return ok;
}

int main(void)
{
    harness_group("absolute and relative");
    CHECK(opens_zone_file("/boot/vesk/etc/timezones/UTC"));
    CHECK_EQ(chdir("/"), 0);
    CHECK(opens_zone_file("boot/vesk/etc/timezones/UTC"));
    CHECK_EQ(chdir("/boot/vesk"), 0);
    CHECK(opens_zone_file("etc/timezones/UTC"));
    CHECK(opens_zone_file("../vesk/etc/timezones/UTC"));

    harness_group("out of /boot");
    CHECK_EQ(chdir("/boot"), 0);
    int fd = open("../boot/vesk", O_RDONLY);
    CHECK(fd >= 0);
    close(fd);
    return harness_finish();
}
