/* strftime: every conversion on one date, the edge cases of the twelve-hour
 * clock, weeks and out-of-range fields, the size edge with canaries, and
 * random formats checked against the same format in a large buffer. */
#include "harness.h"
#include "zone_fixtures.h"

/* Friday 1998-12-25 10:05:09. tm_yday counts from 0, so 358 prints as day 359 in %j. */
static struct tm christmas(void)
{
    struct tm fields = {0};
    fields.tm_year = 98; fields.tm_mon = 11; fields.tm_mday = 25;
    fields.tm_hour = 10; fields.tm_min = 5; fields.tm_sec = 9;
    fields.tm_wday = 5; fields.tm_yday = 358;
    fields.tm_zone = "GMT";
    return fields;
}

static const char *format_of(const char *format, const struct tm *fields)
{
    /* One static buffer is shared by every call, so each result must be used before the next call
       overwrites it. */
    static char buffer[256];
    size_t length = strftime(buffer, sizeof buffer, format, fields);
    /* The returned count must equal the text's length, not counting the terminator. */
    CHECK_EQ(length, strlen(buffer));
    return buffer;
}

static void conversions(void)
{
    static const struct { const char *format, *expected; } cases[] = {
        {"%a %A %b %h %B", "Fri Friday Dec Dec December"},
        {"%c", "Fri Dec 25 10:05:09 1998"},
        {"%C%y", "1998"},
        {"%d|%e|%D", "25|25|12/25/98"},
        {"%H %I %k %l %p", "10 10 10 10 AM"},
        {"%j %m %M %S", "359 12 05 09"},
        {"a%nb%tc", "a\nb\tc"},
        {"%r|%R|%T", "10:05:09 AM|10:05|10:05:09"},
        {"%s", "914580309"},
        {"%u %w %U %W %V", "5 5 51 51 52"},
        {"%v", "25-Dec-1998"},
        {"%x %X", "12/25/98 10:05:09"},
        {"%Y %Z", "1998 GMT"},
        {"%+", "Fri Dec 25 10:05:09 GMT 1998"},
        {"%Ey %Oy %EY", "98 98 1998"},
        {"%Q %% 100%", "Q % 100%"},
        {"", ""},
        {"%E", "%"},
    };
    harness_group("conversions");
    /* With the empty zone, %s reads the fields as UTC: 914580309 is 10:05:09 UTC on that day. */
    use_zone("");
    struct tm fields = christmas();
    for (size_t i = 0; i < COUNT_OF(cases); i++) CHECK_TEXT(format_of(cases[i].format, &fields), cases[i].expected);
    char buffer[64];
    const char *volatile no_format = NULL;
    /* A null format acts as %c: 24 characters, the same text as the %c case. */
    CHECK_EQ(strftime(buffer, sizeof buffer, no_format, &fields), 24);
    CHECK_TEXT(buffer, "Fri Dec 25 10:05:09 1998");
}

static void edge_fields(void)
{
    harness_group("clock hours, weeks, odd fields");
    use_zone("EST5EDT,M3.2.0,M11.1.0");
    struct tm fields = christmas();
    /* Hour 0 is 12 AM and hour 12 is 12 PM; %k keeps 23 as it is below. */
    fields.tm_hour = 0; fields.tm_min = 30;
    CHECK_TEXT(format_of("%I %l %p", &fields), "12 12 AM");
    fields.tm_hour = 12;
    CHECK_TEXT(format_of("%I %l %p", &fields), "12 12 PM");
    fields.tm_hour = 23;
    CHECK_TEXT(format_of("%I %l %p %k", &fields), "11 11 PM 23");
    fields.tm_wday = 0;
    /* Sunday is 7 in %u but 0 in %w. */
    CHECK_TEXT(format_of("%u %w %a", &fields), "7 0 Sun");

    /* Week numbers at the start of a year. */
    struct tm january = {0};
    january.tm_year = 121; january.tm_mday = 1; january.tm_wday = 5; /* 2021-01-01 Friday */
    /* 2021-01-01 falls in ISO week 52 of 2020. %U and %W are 00 because no Sunday or Monday of
       2021 has come yet. */
    CHECK_TEXT(format_of("%V %U %W", &january), "52 00 00");
    january.tm_year = 122; january.tm_wday = 6; /* 2022-01-01 Saturday */
    CHECK_TEXT(format_of("%V", &january), "52");
    january.tm_year = 120; january.tm_wday = 3; /* 2020-01-01 Wednesday */
    /* The week of Wednesday 2020-01-01 holds the year's first Thursday, so it is week 01. */
    CHECK_TEXT(format_of("%V", &january), "01");
    january.tm_year = 121; january.tm_mday = 4; january.tm_yday = 3; january.tm_wday = 1;
    /* Monday the 4th starts both ISO week 01 and %W week 01. */
    CHECK_TEXT(format_of("%V %W", &january), "01 01");

    /* Out of range: "?", and numbers as they are. */
    fields.tm_mon = 12; fields.tm_wday = 7;
    CHECK_TEXT(format_of("%b|%B|%a|%A", &fields), "?|?|?|?");
    fields.tm_mon = -1; fields.tm_wday = -1;
    CHECK_TEXT(format_of("%b %a", &fields), "? ?");
    fields.tm_year = -1905; fields.tm_mday = -3;
    /* -1905 + 1900 is year -5, printed as -005 with the sign inside four places; days show their
       sign without padding. */
    CHECK_TEXT(format_of("%Y|%d|%e", &fields), "-005|-3|-3");
    fields.tm_year = 2147483647; fields.tm_yday = 2147483647; fields.tm_mon = 2147483647;
    /* Fields are widened before adding: 2147483647 + 1900 prints 2147485547, and %j and %m print
       2147483647 + 1 without wrapping. */
    CHECK_TEXT(format_of("%Y %C %y %j %m", &fields), "2147485547 21474855 47 2147483648 2147483648");
    fields.tm_year = -2147483647 - 1;
    /* INT_MIN + 1900 is -2147481748. %C and %y divide and take the remainder toward zero, giving
       -21474817 and -48. */
    CHECK_TEXT(format_of("%Y %C %y", &fields), "-2147481748 -21474817 -48");

    /* The zone text: the field, else tzname by the flag, else "?". */
    fields.tm_zone = NULL;
    fields.tm_isdst = 0;
    /* tm_zone is null, so %Z picks the tzname entry by tm_isdst. */
    CHECK_TEXT(format_of("%Z", &fields), "EST");
    fields.tm_isdst = 1;
    CHECK_TEXT(format_of("%Z", &fields), "EDT");
    fields.tm_isdst = -1;
    CHECK_TEXT(format_of("%Z", &fields), "?");
    use_zone("");
}

/* Writes at buffer + 8 with eight canary bytes in front, for every size from 0 to two past the
   text's 23 characters. */
static void size_edge(void)
{
    char buffer[64];
    harness_group("the size edge");
    struct tm fields = christmas();
    const char *format = "%A %B %e %Y";
    const char *expected = "Friday December 25 1998";
    size_t length = strlen(expected);
    for (size_t size = 0; size <= length + 2; size++) {
        harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
        size_t result = strftime(buffer + 8, size, format, &fields);
        CHECK(harness_untouched(buffer, 8));
        CHECK(harness_untouched(buffer + 8 + size, sizeof buffer - 8 - size));
        /* A size equal to the length leaves no room for the terminator and also fails with 0, yet
           the bytes within the limit still match the expected start. */
        if (size <= length) {
            CHECK_EQ(result, 0);
            CHECK(memcmp(buffer + 8, expected, size) == 0);
        } else {
            CHECK_EQ(result, length);
            CHECK_TEXT(buffer + 8, expected);
        }
    }
}

static uint32_t seed = 2024;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static void random_formats(void)
{
    static const char alphabet[] = "%%%%aAbBcCdDeEhHIjklmMnOprRsStTuUvVwWxXyYZ+Q -:/";
    char format[48], full[1024], buffer[1100];
    harness_group("random formats (seed 2024)");
    use_zone("America/New_York");
    int wrong = 0;
    for (int round = 0; round < 3000; round++) {
        /* At most 47 characters, which leaves room for the terminator. */
        size_t length = next_random() % sizeof format;
        for (size_t i = 0; i < length; i++) format[i] = alphabet[next_random() % (sizeof alphabet - 1)];
        format[length] = 0;
        struct tm fields;
        time_t when = (time_t)(next_random() << 8 ^ next_random());
        fields = *localtime(&when);
        /* Every fifth round sets month and weekday from -20 to 19, a huge hour, no zone text, and
           tm_isdst from -2 to 2. */
        if (round % 5 == 0) {
            fields.tm_mon = (int)(next_random() % 40) - 20;
            fields.tm_wday = (int)(next_random() % 40) - 20;
            fields.tm_hour = (int)(next_random() << 8);
            fields.tm_zone = NULL;
            fields.tm_isdst = (int)(next_random() % 5) - 2;
        }
        /* The result in the 1024-byte buffer is the reference that the small-buffer call is
           checked against. */
        size_t whole = strftime(full, sizeof full, format, &fields);
        wrong += whole != strlen(full);
        size_t size = next_random() % 80;
        harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
        size_t result = strftime(buffer, size, format, &fields);
        wrong += !harness_untouched(buffer + size, sizeof buffer - size);
        /* The text fits only when its length is below size, which leaves a byte for the
           terminator; otherwise the result is 0 and the first size bytes still match. */
        if (whole < size) wrong += result != whole || strcmp(buffer, full) != 0;
        else wrong += result != 0 || memcmp(buffer, full, size) != 0;
    }
    CHECK_EQ(wrong, 0);
    use_zone("");
}

int main(void)
{
    conversions();
    edge_fields();
    size_edge();
    random_formats();
    return harness_finish();
}
