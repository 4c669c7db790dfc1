/* Time zones: real zones across their transitions, zone text forms, the
 * checks of the zone-file loader (fixtures built here), the globals, the
 * fallbacks, and random zone texts and damaged zone files. */
#include "harness.h"
#include "zone_fixtures.h"
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <time.h>

/* Reference conversions for these instants in these zones. */
struct Known {
    /* The TZ text handed to use_zone as it stands; the leading colon of ":Asia/Kolkata" stays part
       of the text. */
    const char *zone;
    time_t when;
    /* year, month and weekday are tm_year, tm_mon and tm_wday, so 121, 2, 14 is 2021 March 14 and
       weekday 0 is Sunday; daylight is the expected tm_isdst and offset the expected tm_gmtoff in
       seconds east of UTC. */
    int year, month, day, hour, minute, second, weekday, daylight, offset;
    const char *abbreviation;
};

/* Most entries come in pairs one second apart around a transition. 1615705199 is 01:59:59 EST and
   the next second is 03:00:00 EDT, the skipped hour. 1636264799 is 01:59:59 EDT and the next
   second 01:00:00 EST, the repeated hour. The two extremes of a 32-bit time_t, in 1901 and 2038,
   both come out as EST. */
static const struct Known known[] = {
    {"America/New_York", 1615705199, 121, 2, 14, 1, 59, 59, 0, 0, -18000, "EST"},
    {"America/New_York", 1615705200, 121, 2, 14, 3, 0, 0, 0, 1, -14400, "EDT"},
    {"America/New_York", 1636264799, 121, 10, 7, 1, 59, 59, 0, 1, -14400, "EDT"},
    {"America/New_York", 1636264800, 121, 10, 7, 1, 0, 0, 0, 0, -18000, "EST"},
    {"America/New_York", 0, 69, 11, 31, 19, 0, 0, 3, 0, -18000, "EST"},
    {"America/New_York", -2147483647 - 1, 1, 11, 13, 15, 45, 52, 5, 0, -18000, "EST"},
    {"America/New_York", 2147483647, 138, 0, 18, 22, 14, 7, 1, 0, -18000, "EST"},
    {"America/New_York", 951782400, 100, 1, 28, 19, 0, 0, 1, 0, -18000, "EST"},
    {"America/New_York", 1200000000, 108, 0, 10, 16, 20, 0, 4, 0, -18000, "EST"},
    {"Europe/Paris", 1616893199, 121, 2, 28, 1, 59, 59, 0, 0, 3600, "CET"},
    {"Europe/Paris", 1616893200, 121, 2, 28, 3, 0, 0, 0, 1, 7200, "CEST"},
    {"Europe/Paris", 1635641999, 121, 9, 31, 2, 59, 59, 0, 1, 7200, "CEST"},
    {"Europe/Paris", 1635642000, 121, 9, 31, 2, 0, 0, 0, 0, 3600, "CET"},
    {"Europe/Paris", 946080000, 99, 11, 25, 1, 0, 0, 6, 0, 3600, "CET"},
    {"Australia/Sydney", 1617465599, 121, 3, 4, 2, 59, 59, 0, 1, 39600, "AEDT"},
    {"Australia/Sydney", 1617465600, 121, 3, 4, 2, 0, 0, 0, 0, 36000, "AEST"},
    {"Australia/Sydney", 1633795200, 121, 9, 10, 3, 0, 0, 0, 1, 39600, "AEDT"},
    {":Asia/Kolkata", 1000000000, 101, 8, 9, 7, 16, 40, 0, 0, 19800, "IST"},
};

/* Compares every field of the expectation. tm_yday is not part of Known and is not checked here. */
static void check_fields(const struct tm *fields, const struct Known *expected)
{
    CHECK_EQ(fields->tm_year, expected->year);
    CHECK_EQ(fields->tm_mon, expected->month);
    CHECK_EQ(fields->tm_mday, expected->day);
    CHECK_EQ(fields->tm_hour, expected->hour);
    CHECK_EQ(fields->tm_min, expected->minute);
    CHECK_EQ(fields->tm_sec, expected->second);
    CHECK_EQ(fields->tm_wday, expected->weekday);
    CHECK_EQ(fields->tm_isdst, expected->daylight);
    CHECK_EQ(fields->tm_gmtoff, expected->offset);
    CHECK_TEXT(fields->tm_zone, expected->abbreviation);
}

static void real_zones(void)
{
    harness_group("real zones across their transitions");
    for (size_t i = 0; i < COUNT_OF(known); i++) {
        use_zone(known[i].zone);
        struct tm *fields = localtime(&known[i].when);
        check_fields(fields, &known[i]);
        /* tzname indexed by the tm_isdst just returned must give the same abbreviation as tm_zone,
           so the globals follow the type that was used. */
        CHECK_TEXT(tzname[fields->tm_isdst], known[i].abbreviation);
        /* And back: mktime finds the same instant from the fields. */
        struct tm copy = *fields;
        /* Every instant but the most negative one must survive a localtime and mktime round trip. */
        if (known[i].when != -2147483647 - 1) CHECK_EQ(mktime(&copy), known[i].when);
    }
    use_zone("America/New_York");
    CHECK_TEXT(tzname[0], "EST");
    CHECK_TEXT(tzname[1], "EDT");
    CHECK_EQ(timezone, 18000);
    CHECK_EQ(daylight, 1);
    /* timezone counts seconds west, so 5:30 east is -(5*3600 + 30*60) = -19800. daylight is 1
       because the zone has had a daylight type at some time, even though it has none now. */
    use_zone("Asia/Kolkata"); /* it had daylight time in the 1940s */
    CHECK_EQ(timezone, -19800);
    CHECK_EQ(daylight, 1);
    /* The Etc/GMT+5 name has its sign reversed: the zone is five hours west, which gives timezone
       18000 and the standard name "-05". */
    use_zone("Etc/GMT+5");
    CHECK_EQ(timezone, 18000);
    CHECK_EQ(daylight, 0);
    CHECK_TEXT(tzname[0], "-05");
}

/* One POSIX zone text with the globals it must produce after tzset. It also gives one instant, its
   expected local hour and its tm_isdst. For a rejected text the standard name is "GMT", and
   "WILDABBR" is the expected daylight name when the text has none. */
struct TextCase {
    const char *text;
    int types_expected_daylight; /* the zone's daylight global */
    long timezone_expected;
    const char *standard, *summer;
    time_t when;                 /* an instant to convert */
    int hour, daylight_flag;     /* its local hour and flag */
};

/* Zone texts with no file of that name: each parses, or fails to UTC. */
static const struct TextCase texts[] = {
    /* 2021-07-01 12:00 UTC and 2021-01-01 12:00 UTC */
    {"EST5EDT,M3.2.0,M11.1.0", 1, 18000, "EST", "EDT", 1625140800, 8, 1},
    {"EST5EDT,M3.2.0,M11.1.0", 1, 18000, "EST", "EDT", 1609502400, 7, 0},
    {"EST5EDT;M3.2.0,M11.1.0", 1, 18000, "EST", "EDT", 1625140800, 8, 1},
    {"EST5EDT4;M3.2.0,M11.1.0", 1, 18000, "EST", "EDT", 1625140800, 8, 1},
    {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1, -43200, "NZST", "NZDT", 1609502400, 1, 1},
    {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1, -43200, "NZST", "NZDT", 1625140800, 0, 0},
    {"ABC-5:30", 0, -19800, "ABC", "WILDABBR", 1609502400, 17, 0},
    {"XYZ+3", 0, 10800, "XYZ", "WILDABBR", 1609502400, 9, 0},
    {"QQQ", 0, 0, "QQQ", "WILDABBR", 1609502400, 12, 0},
    {"JUL3JLD,J60/1:30,J300", 1, 10800, "JUL", "JLD", 1625140800, 10, 1},
    {"DOY3DYD,59,299/0", 1, 10800, "DOY", "DYD", 1625140800, 10, 1},
    /* Failures fall back to UTC ("GMT"). */
    {"ESU5EDU", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"AB5", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {":nowhere", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST168", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5:60", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,M13.1.0,M11.1.0", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,M3.6.0,M11.1.0", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,M3.2.7,M11.1.0", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,J0,J100", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,366,100", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,M3.2.0", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5EDT,M3.2.0,M11.1.0x", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
    {"EST5ED,M3.2.0,M11.1.0", 0, 0, "GMT", "WILDABBR", 1625140800, 12, 0},
};

/* Each case first selects the empty zone, so a text that is refused must show GMT by itself and
   cannot pass on names or offsets left by the previous case. */
static void zone_texts(void)
{
    harness_group("zone text forms");
    for (size_t i = 0; i < COUNT_OF(texts); i++) {
        const struct TextCase *c = &texts[i];
        use_zone("");
        use_zone(c->text);
        CHECK_EQ(daylight, c->types_expected_daylight);
        CHECK_EQ(timezone, c->timezone_expected);
        CHECK_TEXT(tzname[0], c->standard);
        CHECK_TEXT(tzname[1], c->summer);
        struct tm *fields = localtime(&c->when);
        CHECK_EQ(fields->tm_hour, c->hour);
        CHECK_EQ(fields->tm_isdst, c->daylight_flag);
        if (harness_untouched(NULL, 0) && fields->tm_hour != c->hour) harness_print("  zone %s\n", c->text);
    }

    /* The transitions run from 1970 through 2037. */
    use_zone("EST5EDT,M3.2.0,M11.1.0");
    time_t last_summer = 2130000000; /* 2037-07-01 */
    CHECK_EQ(localtime(&last_summer)->tm_isdst, 1);
    time_t later = 2147400000;       /* 2038-01-18 */
    CHECK_EQ(localtime(&later)->tm_isdst, 0);
    time_t first = 2678400;          /* 1970-02-01 */
    CHECK_EQ(localtime(&first)->tm_isdst, 0);

    /* Names fill the 66-byte abbreviation buffer at most: 64 + 1 + ... */
    char text[200];
    memset(text, 'A', 61);
    /* With 61 'A' characters, the standard name, its NUL, "BBB" and its NUL take exactly the 66
       bytes. */
    strcpy(text + 61, "5BBB,M3.2.0,M11.1.0"); /* 61 + 1 + 3 + 1 = 66: fits */
    use_zone(text);
    CHECK_EQ(strlen(tzname[0]), 61);
    CHECK_TEXT(tzname[1], "BBB");
    memset(text, 'A', 62);
    strcpy(text + 62, "5BBB,M3.2.0,M11.1.0"); /* 67: refused */
    use_zone(text);
    CHECK_TEXT(tzname[0], "GMT");
    /* A 150-character name with no daylight part is still longer than the buffer and is refused. */
    memset(text, 'A', 150);
    strcpy(text + 150, "5");
    use_zone(text);
    CHECK_TEXT(tzname[0], "GMT");
    /* Zone names too long for any path buffer. */
    static char long_name[2100];
    /* long_name is static and so zero-filled, leaving 2099 'a' characters and a final NUL. A '/'
       first makes it an absolute path and a ':' first the colon form. A plain 'a' with ".5" at
       offset 300 is neither a path nor a valid POSIX text, and all three must fall back to GMT. */
    memset(long_name, 'a', sizeof long_name - 1);
    long_name[0] = '/';
    use_zone(long_name);
    CHECK_TEXT(tzname[0], "GMT");
    long_name[0] = ':';
    use_zone(long_name);
    CHECK_TEXT(tzname[0], "GMT");
    long_name[0] = 'a';
    memcpy(long_name + 300, ".5", 2);
    use_zone(long_name);
    CHECK_TEXT(tzname[0], "GMT");

    /* The empty zone is plain UTC: the name "GMT", offset 0 and no daylight. */
    use_zone("");
    CHECK_TEXT(tzname[0], "GMT");
    CHECK_EQ(timezone, 0);
    CHECK_EQ(daylight, 0);
}

/* Two types, EST at -18000 and EDT at -14400 with abbreviation index 4 into "EST\0EDT", whose
   literal ends in a NUL to make the 8 characters. The zone is EDT from 1000000000 and back to EST
   from 1010000000. There are two indicators of each kind and no leap records. */
static const struct ZoneFile base_file = {
    2, 2, 0, 2, 2, 8,
    {1000000000, 1010000000}, {1, 0},
    {{-18000, 0, 0}, {-14400, 1, 4}},
    "EST\0EDT",
    {{0, 0}},
    {{0, 1}, {1, 0}},
};

/* A single file path reused by every fixture and by the damaged-file rounds, removed at the end of
   each group. */
static const char fixture_path[] = "/tmp/tessera-zone-fixture";

/* Loads `bytes` as the zone; true when the file was accepted. */
static int accepted(const uint8_t *bytes, size_t length)
{
    /* A refused file leaves the GMT fallback, so "EST" as the standard name means the file was
       loaded. The result is -1 when the file cannot be written. */
    use_zone("");
    if (write_bytes(fixture_path, bytes, length) != 0) return -1;
    use_zone(fixture_path);
    return strcmp(tzname[0], "EST") == 0;
}

static void zone_file_checks(void)
{
    /* Static, so 12000 bytes stay off the stack; the whole buffer is written for the oversized
       case. */
    static uint8_t bytes[12000];
    harness_group("zone file checks");
    size_t length = build_zone_file(&base_file, bytes);
    CHECK_EQ(accepted(bytes, length), 1);
    CHECK_TEXT(tzname[1], "EDT");
    CHECK_EQ(timezone, 18000);
    /* This instant lies between the two transitions, so type 1 (EDT) applies. */
    time_t in_summer = 1005000000;
    CHECK_EQ(localtime(&in_summer)->tm_isdst, 1);
    /* 1005000000 % 86400 = 81600, which is UTC hour 22, so the local hour is 22 - 4 = 18. The
       subtraction works only because the UTC hour is at least 4. */
    CHECK_EQ(localtime(&in_summer)->tm_hour, (1005000000 % 86400) / 3600 - 4);

    struct Rejection {
        const char *what;
        struct ZoneFile file;
    } rejections[] = {
        {"first indicator count 1", base_file},
        {"second indicator count 3", base_file},
        {"51 leap seconds", base_file},
        {"371 transitions", base_file},
        {"no types", base_file},
        {"257 types", base_file},
        {"51 characters", base_file},
        {"negative transition count", base_file},
        {"type index past the types", base_file},
        {"daylight flag 2", base_file},
        {"abbreviation index past the characters", base_file},
        {"indicator flag 2", base_file},
    };
    /* Each copy of base_file gets exactly one change. Counts above the sizes of the ZoneFile
       arrays (51 leaps, 371 transitions, 257 types) go into the header only, so the body no longer
       matches the header. A count of -1 writes no transitions at all. */
    rejections[0].file.first_indicators = 1;
    rejections[1].file.second_indicators = 3;
    rejections[2].file.leaps = 51;
    rejections[3].file.transitions = 371;
    rejections[4].file.types = 0;
    rejections[5].file.types = 257;
    rejections[6].file.characters = 51;
    rejections[7].file.transitions = -1;
    rejections[8].file.type_of_time[1] = 2;
    rejections[9].file.type[1].daylight = 2;
    rejections[10].file.type[1].abbreviation = 9;
    rejections[11].file.indicators[1][1] = 2;
    /* Every damaged fixture must be refused and must leave GMT behind. The description is printed
       for any file that is accepted instead. */
    for (size_t i = 0; i < COUNT_OF(rejections); i++) {
        length = build_zone_file(&rejections[i].file, bytes);
        int result = accepted(bytes, length);
        CHECK_EQ(result, 0);
        if (result != 0) harness_print("  accepted: %s\n", rejections[i].what);
        CHECK_TEXT(tzname[0], "GMT");
    }

    /* Truncated anywhere: refused. */
    length = build_zone_file(&base_file, bytes);
    /* Prefixes of length 0, 3, 6 and so on, plus the length less one byte, must all be refused. */
    for (size_t cut = 0; cut < length; cut += 3)
        CHECK_EQ(accepted(bytes, cut), 0);
    CHECK_EQ(accepted(bytes, length - 1), 0);

    /* The limits themselves are accepted: 50 characters, and an
     * abbreviation index at the NUL stored after them. */
    struct ZoneFile wide = base_file;
    /* The first 8 bytes hold the two names with their NULs. The remaining 42 'X' bytes have no NUL
       of their own. */
    char characters[50];
    memset(characters, 'X', sizeof characters);
    memcpy(characters, "EST\0EDT\0", 8);
    wide.abbreviations = characters;
    wide.characters = 50;
    wide.type[1].abbreviation = 50;
    length = build_zone_file(&wide, bytes);
    CHECK_EQ(accepted(bytes, length), 1);
    CHECK_TEXT(tzname[1], "");

    /* Oversized: only the first 7500 bytes are read, the rest ignored. */
    length = build_zone_file(&base_file, bytes);
    /* 0x7F bytes follow the valid file up to 12000, and the file must still load. */
    memset(bytes + length, 0x7F, sizeof bytes - length);
    CHECK_EQ(accepted(bytes, sizeof bytes), 1);

    /* A leap second shows as second 60. */
    struct ZoneFile leaping = base_file;
    /* One leap record: at 78796800 the correction becomes 1. */
    leaping.leaps = 1;
    leaping.leap[0][0] = 78796800; /* 1972-07-01 00:00:00 */
    leaping.leap[0][1] = 1;
    length = build_zone_file(&leaping, bytes);
    CHECK_EQ(accepted(bytes, length), 1);
    time_t inserted = 78796800;
    /* gmtime does not use the zone's leap record, so it shows second 0. */
    CHECK_EQ(gmtime(&inserted)->tm_sec, 0);
    struct tm *fields = localtime(&inserted);
    CHECK_EQ(fields->tm_sec, 60);
    /* With the correction, the instant reads as 23:59:60 UTC on 1972-06-30. EST is five hours
       behind, so localtime gives 18:59:60. */
    CHECK_EQ(fields->tm_hour, 18);
    /* mktime in a zone with leap seconds searches by halves: round trips,
     * and the first of the repeated hour when no flag is asked for. */
    static const time_t instants[] = {78796799, 78796801, 999999999, 1000000000, 1009999999, 1010000000,
                                      1010003599, 1010003600, -2000000000, 2000000000};
    /* The instants sit next to the leap second and on both sides of each transition, one hour
       after the fall-back, and far before and after all transitions. */
    for (size_t i = 0; i < COUNT_OF(instants); i++) {
        struct tm copy = *localtime(&instants[i]);
        CHECK_EQ(mktime(&copy), instants[i]);
    }
    /* 30 minutes after the fall-back is EST. Its wall time also occurred 30 minutes before the
       fall-back in EDT, because 1010000000 - 1800 - 4h equals 1010000000 + 1800 - 5h. With
       tm_isdst -1, mktime must return the earlier instant. */
    struct tm repeated = *localtime(&(time_t){1010000000 + 1800});
    CHECK_EQ(repeated.tm_isdst, 0);
    repeated.tm_isdst = -1;
    CHECK_EQ(mktime(&repeated), 1010000000 - 1800);
    unlink(fixture_path);
    use_zone("");
}

static void conversions(void)
{
    harness_group("gmtime, asctime, ctime, difftime");
    time_t when = 914581509; /* 1998-12-25 10:25:09 UTC, a Friday */
    struct tm *utc = gmtime(&when);
    CHECK_TEXT(asctime(utc), "Fri Dec 25 10:25:09 1998\n");
    CHECK_TEXT(utc->tm_zone, "GMT");
    /* December 25 in the non-leap year 1998 is day 334 + 24 = 358, counted from 0. */
    CHECK_EQ(utc->tm_yday, 358);
    use_zone("America/New_York");
    CHECK_TEXT(ctime(&when), "Fri Dec 25 05:25:09 1998\n");
    struct tm *local = localtime(&when);
    /* localtime and gmtime share one result struct, so the gmtime call overwrites the local fields
       and tm_hour reads 10 (UTC) rather than 5. */
    CHECK(local == gmtime(&when)); /* one shared result */
    CHECK_EQ(local->tm_hour, 10);

    struct tm odd = {0};
    odd.tm_mon = 12;
    odd.tm_wday = -1;
    odd.tm_mday = 1;
    odd.tm_year = -1900;
    CHECK_TEXT(asctime(&odd), "??" "? ??" "?  1 00:00:00 0\n");
    /* 2147483647 + 1900 is printed as 2147485547, so the year is formed in a type wider than int.
       The fields holding INT_MIN are printed unchanged. */
    odd.tm_year = 2147483647;
    odd.tm_mday = -2147483647 - 1;
    odd.tm_hour = odd.tm_min = odd.tm_sec = -2147483647 - 1;
    CHECK_TEXT(asctime(&odd), "??" "? ??" "?-2147483648 -2147483648:-2147483648:-2147483648 2147485547\n");
    CHECK(difftime(5, 10) == -5.0);
    /* 2147483647 - (-2147483648) = 4294967295, which fits no 32-bit int; difftime must still give
       it exactly. */
    CHECK(difftime(2147483647, -2147483647 - 1) == 4294967295.0);
}

static void mktime_cases(void)
{
    harness_group("mktime");
    use_zone("America/New_York");
    struct tm fields = {0};
    /* Every field out of range at once: 2021 Jan 32 25:61:61. */
    fields.tm_year = 121; fields.tm_mon = 0; fields.tm_mday = 32;
    fields.tm_hour = 25; fields.tm_min = 61; fields.tm_sec = 61; fields.tm_isdst = -1;
    CHECK_EQ(mktime(&fields), 1612249321);
    CHECK_EQ(fields.tm_mon, 1); CHECK_EQ(fields.tm_mday, 2); CHECK_EQ(fields.tm_hour, 2);
    CHECK_EQ(fields.tm_min, 2); CHECK_EQ(fields.tm_sec, 1); CHECK_EQ(fields.tm_wday, 2);
    CHECK_EQ(fields.tm_yday, 32);
    /* Backwards: 2021 month -1 day 0 ... */
    struct tm back = {0};
    /* 00:-1 on 2021 January 1 normalizes to 2020 December 31 23:59 EST. That is 04:59 UTC on
       January 1: 1609459200 + 17940 = 1609477140. */
    back.tm_year = 121; back.tm_mon = 0; back.tm_mday = 1; back.tm_min = -1; back.tm_isdst = 0;
    CHECK_EQ(mktime(&back), 1609477140);
    CHECK_EQ(back.tm_year, 120); CHECK_EQ(back.tm_mon, 11); CHECK_EQ(back.tm_mday, 31);

    /* The repeated hour: without a flag the first one (daylight time). */
    struct tm repeated = {0};
    /* 2021 November 7 01:30 occurs twice. As EDT it is 05:30 UTC (1636263000) and as EST it is
       06:30 UTC (1636266600). */
    repeated.tm_year = 121; repeated.tm_mon = 10; repeated.tm_mday = 7; repeated.tm_hour = 1;
    repeated.tm_min = 30; repeated.tm_isdst = -1;
    struct tm copy = repeated;
    CHECK_EQ(mktime(&copy), 1636263000);
    CHECK_EQ(copy.tm_isdst, 1);
    copy = repeated; copy.tm_isdst = 1;
    CHECK_EQ(mktime(&copy), 1636263000);
    copy = repeated; copy.tm_isdst = 0;
    CHECK_EQ(mktime(&copy), 1636266600);
    copy = repeated; copy.tm_isdst = 5; /* above 1 counts as 1 */
    CHECK_EQ(mktime(&copy), 1636263000);
    /* The same wall time reached from both sides gives one answer. */
    copy = repeated; copy.tm_hour = 0; copy.tm_min = 90;
    /* 00:90 normalizes to 01:30 and, with tm_isdst still -1, must pick the same first occurrence. */
    CHECK_EQ(mktime(&copy), 1636263000);

    /* The skipped hour: 02:30 does not exist; the other type is tried. */
    struct tm skipped = {0};
    skipped.tm_year = 121; skipped.tm_mon = 2; skipped.tm_mday = 14; skipped.tm_hour = 2;
    skipped.tm_min = 30; skipped.tm_isdst = -1;
    /* 02:30 read as EST is 07:30 UTC, which is 1615707000. That instant is daylight time, so the
       fields are rewritten to 03:30 with tm_isdst 1. */
    CHECK_EQ(mktime(&skipped), 1615707000);
    CHECK_EQ(skipped.tm_hour, 3);
    CHECK_EQ(skipped.tm_isdst, 1);

    /* No time matches: -1. */
    struct tm far = {0};
    /* 2040 lies past 2147483647, the largest instant here, so mktime gives -1. The same happens
       for a year and month at INT_MAX, and for 1900 January 1, which is before the earliest
       instant in 1901. */
    far.tm_year = 140; far.tm_mday = 1; far.tm_isdst = -1;
    CHECK_EQ(mktime(&far), -1);
    far.tm_year = 2147483647; far.tm_mon = 2147483647;
    CHECK_EQ(mktime(&far), -1);
    far.tm_year = 0; far.tm_mon = 0; far.tm_mday = 1;
    CHECK_EQ(mktime(&far), -1);
    /* The extremes that exist. */
    use_zone("");
    struct tm last = {0};
    last.tm_year = 138; last.tm_mday = 19; last.tm_hour = 3; last.tm_min = 14; last.tm_sec = 7;
    CHECK_EQ(mktime(&last), 2147483647);
    last.tm_sec = 8;
    CHECK_EQ(mktime(&last), -1);
    struct tm early = {0};
    /* 1901 December 14 00:00 UTC is -2147472000. Taking off 3600 seconds gives December 13 23:00,
       which is -2147475600 and still above -2147483648. */
    early.tm_year = 1; early.tm_mon = 11; early.tm_mday = 14;
    CHECK_EQ(mktime(&early), -2147472000);
    /* Seconds far out of range before 1970. */
    early.tm_sec = -3600;
    CHECK_EQ(mktime(&early), -2147475600);
    CHECK_EQ(early.tm_hour, 23);
}

static void locale(void)
{
    harness_group("setlocale and localeconv");
    /* Categories are passed as bare numbers: 0, 3 and 5 are accepted and 6 and -1 are refused. ""
       selects "C", and "POSIX" is refused. */
    CHECK_TEXT(setlocale(0, "C"), "C");
    CHECK_TEXT(setlocale(5, NULL), "C");
    CHECK_TEXT(setlocale(3, ""), "C");
    CHECK(setlocale(6, "C") == NULL);
    CHECK(setlocale(-1, "C") == NULL);
    CHECK(setlocale(0, "POSIX") == NULL);
    struct lconv *conventions = localeconv();
    CHECK_TEXT(conventions->decimal_point, ".");
    CHECK_TEXT(conventions->thousands_sep, "");
    CHECK_TEXT(conventions->negative_sign, "");
    /* 127 is CHAR_MAX, which in the C locale marks a value that is not available. */
    CHECK_EQ(conventions->frac_digits, 127);
    CHECK_EQ(conventions->n_sign_posn, 127);

    harness_group("nl_langinfo agrees with localeconv; unknown items are empty");
    CHECK_TEXT(nl_langinfo(CODESET), "ASCII");
    CHECK_TEXT(nl_langinfo(RADIXCHAR), conventions->decimal_point);
    CHECK_TEXT(nl_langinfo(THOUSEP), conventions->thousands_sep);
    /* Items that are negative, past ALT_DIGITS or very large all give the empty string rather than
       failing. */
    CHECK_TEXT(nl_langinfo(-1), "");
    CHECK_TEXT(nl_langinfo(ALT_DIGITS + 1), "");
    CHECK_TEXT(nl_langinfo(0x7FFFFFFF), "");
    CHECK_TEXT(nl_langinfo(ERA), "");
    CHECK_TEXT(nl_langinfo(YESEXPR), "^[yY]");

    harness_group("nl_langinfo's names and formats are strftime's");
    static const struct {
        nl_item format_item;
        const char *conversion;
    } formats[] = {{D_T_FMT, "%c"}, {D_FMT, "%x"}, {T_FMT, "%X"}, {T_FMT_AMPM, "%r"}};
    struct tm fields = {0};
    /* 2026 December 15 15:04:05, a Tuesday. The format items are checked against strftime's own
       conversions on these fields. */
    fields.tm_year = 126, fields.tm_mon = 11, fields.tm_mday = 15, fields.tm_hour = 15, fields.tm_min = 4;
    fields.tm_sec = 5, fields.tm_wday = 2;
    char expected[64], got[64];
    for (size_t i = 0; i < sizeof formats / sizeof formats[0]; i++) {
        strftime(expected, sizeof expected, formats[i].conversion, &fields);
        strftime(got, sizeof got, nl_langinfo(formats[i].format_item), &fields);
        CHECK_TEXT(got, expected);
    }
    for (int day = 0; day < 7; day++) {
        fields.tm_wday = day;
        strftime(expected, sizeof expected, "%A %a", &fields);
        snprintf(got, sizeof got, "%s %s", nl_langinfo(DAY_1 + day), nl_langinfo(ABDAY_1 + day));
        CHECK_TEXT(got, expected);
    }
    for (int month = 0; month < 12; month++) {
        fields.tm_mon = month;
        strftime(expected, sizeof expected, "%B %b", &fields);
        snprintf(got, sizeof got, "%s %s", nl_langinfo(MON_1 + month), nl_langinfo(ABMON_1 + month));
        CHECK_TEXT(got, expected);
    }
    /* Only hours 3 and 15 run, one for the AM text and one for the PM text. */
    for (int hour = 3; hour < 24; hour += 12) {
        fields.tm_hour = hour;
        strftime(expected, sizeof expected, "%p", &fields);
        CHECK_TEXT(nl_langinfo(hour < 12 ? AM_STR : PM_STR), expected);
    }
}

/* A fixed seed makes both random groups repeat the same inputs on every run. The texts group uses
   the sequence first, so any change in how many values it draws changes the damaged files too. */
static uint32_t seed = 12345;
static uint32_t next_random(void)
{
    /* A linear congruential step that wraps mod 2^32. The low 8 bits are dropped, so each result
       is a 24-bit value. */
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static int fields_sane(const struct tm *fields)
{
    /* tm_sec up to 61 allows a leap second. Names must be shorter than 66 characters, the size of
       the abbreviation buffer. */
    return fields->tm_sec >= 0 && fields->tm_sec <= 61 && fields->tm_min >= 0 && fields->tm_min <= 59 &&
           fields->tm_hour >= 0 && fields->tm_hour <= 23 && fields->tm_mday >= 1 && fields->tm_mday <= 31 &&
           fields->tm_mon >= 0 && fields->tm_mon <= 11 && fields->tm_wday >= 0 && fields->tm_wday <= 6 &&
           fields->tm_yday >= 0 && fields->tm_yday <= 365 && fields->tm_zone != NULL &&
           strlen(fields->tm_zone) < 66 && strlen(tzname[0]) < 66 && strlen(tzname[1]) < 66;
}

static void random_zone_texts(void)
{
    /* J and M appear twice, which makes them more likely. sizeof - 1 leaves out the NUL. */
    static const char alphabet[] = "ABCDEFGHJKMSTXYZ0123456789:+-,;./JM";
    static char text[1200];
    harness_group("random zone texts (seed 12345)");
    int insane = 0;
    for (int round = 0; round < 1500; round++) {
        /* Every 50th round the length is up to 1099, testing the long-name limits; other rounds
           stay under 40. text has room for the NUL in both cases. */
        size_t length = next_random() % (round % 50 == 0 ? 1100 : 40);
        for (size_t i = 0; i < length; i++) text[i] = alphabet[next_random() % (sizeof alphabet - 1)];
        text[length] = 0;
        /* Half of them start from a well-formed text. */
        if (round % 2 && length > 3) memcpy(text, "EST5EDT,M", 9 < length ? 9 : length);
        use_zone("");
        use_zone(text);
        /* The 24-bit value shifted left by 8 is cut to 32 bits by uint32_t and mixed with a second
           draw, giving an instant anywhere in a 32-bit pattern. */
        time_t when = (time_t)(next_random() << 8 ^ next_random());
        insane += !fields_sane(localtime(&when));
        struct tm fields = *localtime(&when);
        fields.tm_isdst = -1;
        time_t back = mktime(&fields);
        /* The fields that mktime rewrites are checked only when it found a time. */
        insane += back != -1 && !fields_sane(&fields);
    }
    CHECK_EQ(insane, 0);
    use_zone("");
}

static void random_zone_files(void)
{
    /* The valid file is 44 header bytes, 8 for the times, 2 type indexes, 12 for the types, 8
       characters and 4 indicators: 78 bytes in all, well within damaged. */
    static uint8_t bytes[8000];
    harness_group("random damaged zone files (seed 12345)");
    struct ZoneFile file = base_file;
    size_t length = build_zone_file(&file, bytes);
    int insane = 0, loaded = 0;
    for (int round = 0; round < 300; round++) {
        uint8_t damaged[600];
        memcpy(damaged, bytes, length);
        size_t damaged_length = length;
        int changes = 1 + next_random() % 4;
        for (int i = 0; i < changes; i++) {
            uint32_t choice = next_random();
            size_t at = choice % damaged_length;
            /* When bit 20 is set, the new byte lands in the 24 bytes of the six header counts;
               otherwise it lands anywhere in the file. */
            if (choice & 0x100000) damaged[20 + (choice >> 4) % 24] = (uint8_t)(choice >> 12);
            else damaged[at] = (uint8_t)(choice >> 12);
        }
        /* One round in eight also cuts the file to a random shorter length, which can be zero. */
        if (next_random() % 8 == 0) damaged_length = next_random() % damaged_length;
        use_zone("");
        write_bytes(fixture_path, damaged, damaged_length);
        use_zone(fixture_path);
        loaded += strcmp(tzname[0], "GMT") != 0;
        for (int i = 0; i < 4; i++) {
            time_t when = (time_t)(next_random() << 8 ^ next_random());
            insane += !fields_sane(localtime(&when));
        }
    }
    CHECK_EQ(insane, 0);
    /* At least one damaged file must still load, so the sanity checks also cover tables that were
       parsed, not only the GMT fallback. */
    CHECK(loaded > 0);
    unlink(fixture_path);
    use_zone("");
}

int main(void)
{
    /* Every group that changes TZ or the fixture file resets to the empty zone or to the zone it
       needs itself before its checks. */
    real_zones();
    zone_texts();
    zone_file_checks();
    conversions();
    mktime_cases();
    locale();
    random_zone_texts();
    random_zone_files();
    return harness_finish();
}
