/* Calendar conversion in a zone with daylight saving (America/New_York,
 * the host's zone file for every library): localtime over 40 years of
 * instants, mktime of the same dates, and strftime of a long format. Each
 * program sets TZ itself, so all of them read the same zone file. */
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "timer.h"

#define ZONE "America/New_York"
#define INSTANTS 200000
#define FORMATS 100000

/* 1990-01-01 .. 2030: steps of a little over an hour and a half. */
static const time_t first_instant = 631152000;
static const time_t step = 6317;

static void use_zone(void)
{
#ifdef __TESSERA__
    /* tessera has no setenv yet: the environment is replaced. */
    static char entry[] = "TZ=" ZONE;
    static char *environment[] = {entry, NULL};
    environ = environment;
#else
    setenv("TZ", ZONE, 1);
#endif
    tzset();
}

static void localtime_case(void)
{
    unsigned long sum = 0;
    int index;
    for (index = 0; index < INSTANTS; index++) {
        time_t when = first_instant + (time_t)index * step;
        struct tm *fields = localtime(&when);
        sum += fields->tm_hour + fields->tm_isdst + fields->tm_mday;
    }
    bench_sink += sum;
}

static void mktime_case(void)
{
    unsigned long sum = 0;
    int index;
    for (index = 0; index < INSTANTS / 4; index++) {
        struct tm fields;
        memset(&fields, 0, sizeof fields);
        fields.tm_year = 90 + index % 40;
        fields.tm_mon = index % 12;
        fields.tm_mday = 1 + index % 28;
        fields.tm_hour = index % 24;
        fields.tm_min = index % 60;
        fields.tm_isdst = -1;
        time_t when = mktime(&fields);
        if (when == (time_t)-1) bench_fail("mktime found no time");
        sum += (unsigned long)when;
    }
    bench_sink += sum;
}

static void strftime_case(void)
{
    static const char format[] =
        "%A, %d %B %Y, %H:%M:%S %Z (%a %b %e %j %U %W %w %y %I %p %m/%d/%y) %c | %x %X %D %T %R";
    char text[512];
    unsigned long sum = 0;
    int index;
    time_t when = 1000000000;
    struct tm fields = *localtime(&when);
    for (index = 0; index < FORMATS; index++) {
        fields.tm_sec = index % 60;
        fields.tm_mday = 1 + index % 28;
        fields.tm_wday = index % 7;
        size_t length = strftime(text, sizeof text, format, &fields);
        if (length == 0) bench_fail("strftime wrote nothing");
        sum += length;
    }
    bench_sink += sum;
}

int main(void)
{
    use_zone();
    time_t check = 1625140800; /* 2021-07-01 12:00 UTC is 08:00 EDT */
    if (localtime(&check)->tm_hour != 8) bench_fail("the zone is not " ZONE);
    bench_run("localtime-200k", localtime_case);
    bench_run("mktime-50k", mktime_case);
    bench_run("strftime-long-100k", strftime_case);
    return 0;
}
