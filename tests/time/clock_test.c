/* Clocks: time and gettimeofday against the kernel's clock (values forced
 * through the test seam to check the splitting into seconds and
 * microseconds exactly), the zone words of the kernel's clock information,
 * ftime's narrowing, clock() counting only the calling thread, times(), and
 * stime's super-user rule. No test here ever sets the host's clock: every
 * call that would is answered by the seam. */
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <native.h>
#include <sys/time.h>
#include <sys/timeb.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

enum { CALL_SET_CLOCK = 9, CALL_GETEUID = 118, CALL_CLOCK_USECS = 166, CALL_RTC_INFO = 176 };

#define ERRNO_UNTOUCHED 0x5EED

int32_t _kset_tzspecs_(int32_t seconds_west, int32_t daylight);
int32_t _kget_rtc_info_(void *info);
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);

static void calendar_time(void)
{
    harness_group("time");
    uint32_t before = real_time_clock();
    time_t stored = 0;
    time_t plain = time(NULL);
    time_t returned = time(&stored);
    uint32_t after = real_time_clock();
    CHECK(plain >= (time_t)before && plain <= (time_t)after);
    CHECK_EQ(returned, stored);
    CHECK(returned >= plain && returned <= (time_t)after);

    struct timeval value;
    time_t second_before = time(NULL);
    CHECK_EQ(gettimeofday(&value, NULL), 0);
    time_t second_after = time(NULL);
    CHECK(value.tv_sec >= second_before && value.tv_sec <= second_after);
    CHECK(value.tv_usec >= 0 && value.tv_usec < 1000000);
}

struct SplitCase {
    int32_t microseconds; /* what the forced clock returns */
    time_t seconds;
    suseconds_t rest;
    unsigned short milliseconds;
};

static void clock_values_are_split(void)
{
    static const struct SplitCase cases[] = {
        {2000000, 2, 0, 0},           /* an exact second */
        {1999999, 1, 999999, 999},
        {1500000, 1, 500000, 500},
        {999, 0, 999, 0},
        {-1500000, -1, -500000, 0},   /* signed quotient and remainder */
    };
    harness_group("seconds and microseconds");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        struct timeval value = {-7, -7};
        seam_reset();
        seam_fail(CALL_CLOCK_USECS, cases[i].microseconds, 1);
        CHECK_EQ(gettimeofday(&value, NULL), 0);
        CHECK_EQ(value.tv_sec, cases[i].seconds);
        CHECK_EQ(value.tv_usec, cases[i].rest);
        CHECK_EQ(seam_count(CALL_CLOCK_USECS), 1); /* read once */
        if (cases[i].microseconds < 0)
            continue;
        struct timeb buffer;
        seam_fail(CALL_CLOCK_USECS, cases[i].microseconds, 1);
        CHECK_EQ(ftime(&buffer), 0);
        CHECK_EQ(buffer.time, cases[i].seconds);
        CHECK_EQ(buffer.millitm, cases[i].milliseconds);
    }
    seam_reset();
}

static void zone_words(void)
{
    struct timezone zone = {-1, -1};
    struct timeb buffer;
    harness_group("zone from the kernel");
    CHECK_EQ(_kset_tzspecs_(5 * 3600, 1), 0);
    CHECK_EQ(gettimeofday(NULL, &zone), 0);
    CHECK_EQ(zone.tz_minuteswest, 300);
    CHECK_EQ(zone.tz_dsttime, 1);
    CHECK_EQ(ftime(&buffer), 0);
    CHECK_EQ(buffer.timezone, 300);
    CHECK_EQ(buffer.dstflag, 1);
    CHECK(buffer.millitm < 1000);

    /* The record's words at offsets 8 and 12 are what reaches the caller. */
    int32_t record[4] = {0, 0, 0, 0};
    CHECK_EQ(_kget_rtc_info_(record), 0);
    CHECK_EQ(record[2], 300);
    CHECK_EQ(record[3], 1);

    CHECK_EQ(_kset_tzspecs_(-3600, 0), 0);
    CHECK_EQ(gettimeofday(NULL, &zone), 0);
    CHECK_EQ(zone.tz_minuteswest, -60);
    CHECK_EQ(zone.tz_dsttime, 0);

    /* A failing information call is not reported: zeros, result 0. */
    seam_reset();
    seam_fail(CALL_RTC_INFO, EIO, 1);
    zone.tz_minuteswest = zone.tz_dsttime = -1;
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(gettimeofday(NULL, &zone), 0);
    CHECK_EQ(zone.tz_minuteswest, 0);
    CHECK_EQ(zone.tz_dsttime, 0);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    seam_reset();
    CHECK_EQ(_kset_tzspecs_(0, 0), 0);
}

static volatile int32_t spinning;

static int32_t spin(void *argument)
{
    time_usecs end = system_time() + 300000;
    while (system_time() < end)
        spinning++;
    return 0;
}

/* Works until clock() has counted `milliseconds` more, for at most five
 * seconds of wall time (a loaded machine gives the thread less); returns
 * what clock() counted. */
static clock_t work_for(clock_t milliseconds)
{
    clock_t start = clock();
    time_usecs give_up = system_time() + 5000000;
    while (clock() - start < milliseconds && system_time() < give_up)
        ;
    return clock() - start;
}

static void processor_time(void)
{
    harness_group("clock and times");
    /* Another thread's work is not ours. */
    clock_t start = clock();
    thread_ident thread = _kspawn_thread_(spin, "spinner", NORMAL_PRIORITY, NULL);
    CHECK(thread >= 0);
    CHECK_EQ(resume_thread(thread), 0);
    status_code exit_value = -1;
    CHECK_EQ(wait_for_thread(thread, &exit_value), 0);
    CHECK(spinning > 0);
    CHECK(clock() - start < 100);

    /* Our own work is. */
    clock_t used = work_for(100);
    CHECK(used >= 100 && used < 1000);

    struct tms buffer = {-1, -1, -1, -1};
    clock_t since_boot = (clock_t)(system_time() / 1000);
    clock_t result = times(&buffer);
    CHECK(result >= since_boot && result <= since_boot + 1000);
    CHECK(buffer.tms_utime + buffer.tms_stime >= used);
    CHECK_EQ(buffer.tms_cutime, 0);
    CHECK_EQ(buffer.tms_cstime, 0);
    since_boot = (clock_t)(system_time() / 1000);
    result = times(NULL);
    CHECK(result >= since_boot && result <= since_boot + 1000);
}

static void setting_the_clock(void)
{
    struct SeamTraceEntry call = {0};
    time_t now = time(NULL);
    harness_group("stime");
    seam_reset();
    seam_fail(CALL_GETEUID, 1000, 1);
    seam_fail(CALL_SET_CLOCK, 0, 0); /* the host's clock is never touched */
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(stime(&now), -1);
    CHECK_EQ(errno, EPERM);
    CHECK_EQ(seam_count(CALL_SET_CLOCK), 0);

    /* The super-user's request reaches the kernel; its refusal is not
     * reported. */
    seam_fail(CALL_GETEUID, 0, 1);
    seam_fail(CALL_SET_CLOCK, EPERM, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(stime(&now), 0);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    CHECK_EQ(seam_count(CALL_SET_CLOCK), 1);
    CHECK(seam_last_call(CALL_SET_CLOCK, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)now);
    seam_reset();

    /* Without the kernel's TESSERA_SET_CLOCK setting it refuses. */
    CHECK_EQ((int32_t)gate_call(CALL_SET_CLOCK, (uint32_t)time(NULL), 0, 0), EPERM);
}

int main(void)
{
    calendar_time();
    clock_values_are_split();
    zone_words();
    processor_time();
    setting_the_clock();
    return harness_finish();
}
