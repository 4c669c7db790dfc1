/* set_timezone: the default-zone link in the settings directory, the
 * kernel's zone name and offset, the length limit, and the errors; ends by
 * leaving America/New_York as the system's zone for system_zone_seen. */
#include "harness.h"
#include "zone_fixtures.h"
#include <errno.h>
#include <sys/stat.h>
#include <sys/time.h>

int32_t _kget_tzfilename_(char *name, size_t size);

static char home_entry[1200];
static char *home_environment[2];

static void prepare_boot_folder(void)
{
    /* The boot folder of this test: the zone files and nothing else. */
    mkdir("/boot/vesk", 0755);
    mkdir("/boot/vesk/etc", 0755);
    unlink("/boot/vesk/etc/timezones");
    CHECK_EQ(symlink("/usr/share/zoneinfo", "/boot/vesk/etc/timezones"), 0);
}

static void setting_zones(void)
{
    char name[1100], back[1100];
    harness_group("set_timezone");
    use_zone(NULL);
    CHECK_EQ(set_timezone("Europe/Paris"), 0);
    /* The link leads to the zone file itself. */
    char link[64];
    int length = readlink("/boot/home/config/settings/timezone", link, sizeof link - 1);
    link[length > 0 ? length : 0] = 0;
    CHECK_TEXT(link, "/boot/vesk/etc/timezones/Europe/Paris");
    struct stat status;
    CHECK_EQ(stat("/boot/home/config/settings/timezone", &status), 0);
    CHECK_EQ(_kget_tzfilename_(name, sizeof name), 0);
    CHECK_TEXT(name, "Europe/Paris");
    CHECK_TEXT(tzname[0], "CET");
    CHECK_TEXT(tzname[1], "CEST");
    struct timezone zone;
    CHECK_EQ(gettimeofday(NULL, &zone), 0);
    CHECK(zone.tz_minuteswest == -60 || zone.tz_minuteswest == -120);
    time_t winter = 946080000;
    CHECK_EQ(localtime(&winter)->tm_gmtoff, 3600);

    /* 1024 characters proceed; 1025 are refused before anything changes. */
    memset(name, 'z', 1024);
    name[1024] = 0;
    CHECK_EQ(set_timezone(name), 0);
    CHECK_TEXT(tzname[0], "GMT");
    length = readlink("/boot/home/config/settings/timezone", back, sizeof back - 1);
    CHECK_EQ(length, 1024);
    /* A path is linked as it is. */
    CHECK_EQ(set_timezone("/boot/vesk/etc/timezones/Asia/Tokyo"), 0);
    CHECK_TEXT(tzname[0], "JST");
    length = readlink("/boot/home/config/settings/timezone", link, sizeof link - 1);
    link[length > 0 ? length : 0] = 0;
    CHECK_TEXT(link, "/boot/vesk/etc/timezones/Asia/Tokyo");
    memset(name, 'z', 1024);
    name[1024] = 0;
    CHECK_EQ(set_timezone(name), 0);
    CHECK_EQ(_kget_tzfilename_(back, sizeof back), 0);
    CHECK_EQ(strlen(back), 1024);
    name[1024] = 'z';
    name[1025] = 0;
    errno = 0;
    CHECK_EQ(set_timezone(name), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(_kget_tzfilename_(back, sizeof back), 0);
    CHECK_EQ(strlen(back), 1024);
    /* A short buffer gets as much of the name as fits. */
    CHECK_EQ(_kget_tzfilename_(back, 5), 0);
    CHECK_TEXT(back, "zzzz");

    /* A settings directory that cannot be named or made. */
    strcpy(home_entry, "HOME=");
    memset(home_entry + 5, 'h', 1100);
    home_entry[5] = '/';
    home_entry[1105] = 0;
    home_environment[0] = home_entry;
    home_environment[1] = NULL;
    environ = home_environment;
    errno = 0;
    CHECK_EQ(set_timezone("Europe/Paris"), E2BIG);
    CHECK_EQ(errno, 0);
    strcpy(home_entry, "HOME=/dev/null");
    errno = 0;
    CHECK_EQ(set_timezone("Europe/Paris"), ENOTDIR);

    use_zone(NULL);
    CHECK_EQ(set_timezone("America/New_York"), 0);
    CHECK_TEXT(tzname[0], "EST");
}

int main(void)
{
    prepare_boot_folder();
    setting_zones();
    return harness_finish();
}
