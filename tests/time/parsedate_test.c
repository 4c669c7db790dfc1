/* parsedate against a base of Wednesday 1998-12-23 14:15:37 local time in
 * a zone at standard time then (UTC-5): mail-header dates, the date
 * command's output, numeric dates, relative expressions, refusals, the
 * word rules, replaced pattern tables, and random texts and patterns. */
#include "harness.h"
#include "zone_fixtures.h"
#include <parsedate.h>

/* Wednesday 1998-12-23 14:15:37 in UTC-5, which is 19:15:37 UTC; midnight of that local day is
   914389200, 51337 seconds earlier. */
static const time_t base = 914440537;

struct Case {
    const char *text;
    time_t expected;
};

/* Worked from that midnight: "today" is 914389200, "10 A.M." adds 36000, a lone "5" reads as 5:00
   (+18000), and both "12 AM" and "12 PM" give noon (+43200). "2 hours" gives 914447700, which is
   base + 7200 - 37, so relative amounts drop the seconds. "next friday" lands nine days on, past
   the 25th, and "last monday" lands nine days back, past the 21st. Year 37 gives 2037, while 38
   gives 1938, a negative value. */
static const struct Case cases[] = {
    /* Mail headers and other machine-written dates. */
    {"Fri, 25 Dec 1998 10:30:00 -0500", 914599800},
    {"Thu, 13 Feb 1997 12:34:56 GMT", 855837296},
    {"Mon, 1 Jun 2020 08:00:00 +0200", 1590991200},
    {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
    {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
    {"Sun Nov  6 08:49:37 1994", 784111777 + 5 * 3600},
    {"Tue Jun  3 11:05:30 EST 2008", 1212509130},
    {"Fri, 25 Dec 1998 (a (nested) comment) 10:30:00 -0500", 914599800},
    {"23 Dec 1998 10:00 PDT", 914432400},
    {"Tue, 15 Dec 2026 11:31:16 +0000 (UTC)", 1797334276},
    {"15 Dec 2026 11:31:16 GMT+0100", 1797330676},
    {"Tue, 15 Dec 2026 11:31 -0800", 1797363060},
    {"Dec 25, 1998 10:30 EST DST", 914596200},
    {"1998-12-25 10:30:00 CET", 914578200},
    {"25.12.1998 10:30:00", 914599800},
    /* Written by people. */
    {"12/25/98", 914562000},
    {"12-25-98 3pm", 914616000},
    {"December 25", 914562000},
    {"Sept. 5, 1999", 936504000},
    {"10 A.M.", 914425200},
    {"10:30 EST", 914427000},
    {"12 AM", 914432400},
    {"12 PM", 914432400},
    {"5", 914407200},
    {"1/2/3", 1041483600},
    {"1/2/37", 2114485200},
    {"1/2/38", -1009738800},
    {"1/2/00", 946789200},
    {"12-25-00", 977720400}, /* "-00" is minus zero, still a plain 0 */
    {"Friday", 914562000},
    {"Monday", 914821200},
    {"Mon.", 914821200},
    {"MONDAYS", 914821200},
    /* Relative to the base. */
    {"tomorrow", 914475600},
    {"yesterday", 914302800},
    {"today", 914389200},
    {"tomorrow 10:00", 914511600},
    {"next friday", 915166800},
    {"last friday", 913957200},
    {"last monday", 913611600},
    {"next wednesday", 914994000},
    {"this monday", 914821200},
    {"this friday", 914562000},
    {"2 hours", 914447700},
    {"3 days", 914699700},
    {"next week", 915045300},
    {"1 month", 917067600},
    {"-1 month", 911797200},
    {"+2:30", 914449500},
    /* Refused. */
    {"10:30:60", -1},
    {"13/25/98", -1},
    {"2/30/98", -1},
    {"13 pm", -1},
    {"24:00", -1},
    {"Fri, 25 Dec 1998 (unclosed 10:30:00", -1},
    {"Fri, 25 Dec 1998 (a\r) 10:30", -1},
    {"(ends in a backslash\\", -1},
    {"Tue, 3 Jun 2008 11:05:30 EST 2024", -1},
    {"foo", -1},
    {"", -1},
    {"12/25/98 #", -1},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31", -1},
    {"Abcdefghijklmnopqrstuvwxyzabcd", -1},
    {"99999999999999999999/25/98", -1},
};

/* Prints the text of each failing case, since the check itself shows only the two numbers. */
static void table(void)
{
    harness_group("dates against a fixed base");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        time_t result = parsedate(cases[i].text, base);
        CHECK_EQ(result, cases[i].expected);
        if (result != cases[i].expected) harness_print("  text: %s\n", cases[i].text);
    }
}

static void dates_in_summer(void)
{
    harness_group("local dates in daylight time");
    /* Local wall time in summer is an hour ahead of standard time. */
    CHECK_EQ(parsedate("7/4/99 12:00", base), 931104000);
    /* With a zone the numeric date is read day first ("d-B-Y H:M Z"
     * comes before any month-first pattern with a zone): April 7. */
    CHECK_EQ(parsedate("7/4/99 12:00 EDT", base), 923500800);
    /* EST is one hour further behind than EDT, so the same wall time comes 3600 seconds later than
       in the EDT case. */
    CHECK_EQ(parsedate("7/4/99 12:00 EST", base), 923504400);
    /* With the month spelled out, the date is read as July 4, at standard time as the zone word
       says. */
    CHECK_EQ(parsedate("July 4, 1999 12:00 EST", base), 931107600);
}

static void tables(void)
{
    static const char *only_iso[] = {"y-m-d", NULL};
    static const char *none[] = {NULL};
    harness_group("replaced pattern tables");
    /* get_dateformats hands back the very pointer given to set_dateformats, as the identity checks
       show, so the original table is restored by pointer. */
    const char **original = get_dateformats();
    set_dateformats(only_iso);
    CHECK(get_dateformats() == only_iso);
    /* The table that holds only y-m-d reads the year first: 98-12-25 is December 25 at midnight,
       914562000. */
    CHECK_EQ(parsedate("98-12-25", base), 914562000);
    CHECK_EQ(parsedate("12/25/98", base), -1);
    set_dateformats(none);
    /* An empty table refuses every text. */
    CHECK_EQ(parsedate("98-12-25", base), -1);
    set_dateformats(NULL); /* a null table means the default one */
    CHECK_EQ(parsedate("12/25/98", base), 914562000);
    set_dateformats(original);
    CHECK(get_dateformats() == original);
    const char *volatile no_text = NULL;
    CHECK_EQ(parsedate(no_text, base), -1);
    /* now = -1 is the current time. */
    time_t before = time(NULL);
    time_t today = parsedate("today", -1);
    /* Midnight of the current local day lies at most one day before now; two days leave room for
       the zone. */
    CHECK(today <= before && today > before - 2 * 86400);
}

/* A fixed-seed linear congruential generator, so every run sees the same 4000 rounds; the shift
   drops the lowest bits. */
static uint32_t seed = 1998;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

static void random_texts(void)
{
    static const char *pieces[] = {
        "12", "1998", "-", "+", "/", ":", ",", ".", " ", "(", ")", "\\", "\r", "\t", "-0", "+5",
        "dec", "Friday", "next", "last", "this", "am", "pm", "EST", "DST", "PDT", "GMT", "st",
        "hours", "month", "weeks", "tomorrow", "0500", "99999999999", "x", "%", "yesterday",
    };
    static const char pattern_alphabet[] = "AaBbdmHIMSpYyZzT[]:,.-+ Q";
    /* At most 13 pieces of at most 11 characters each fit well within 400 bytes. */
    static char text[400];
    /* Up to 29 pattern characters plus the terminator fit in 40. */
    static char pattern[4][40];
    static const char *patterns[5];
    harness_group("random texts and patterns (seed 1998)");
    int odd = 0;
    for (int round = 0; round < 4000; round++) {
        text[0] = 0;
        int count = next_random() % 14;
        for (int i = 0; i < count; i++) strcat(text, pieces[next_random() % COUNT_OF(pieces)]);
        /* One round in three parses under four random patterns; the others use the default table. */
        if (round % 3 == 0) {
            for (int p = 0; p < 4; p++) {
                int length = next_random() % 30;
                for (int i = 0; i < length; i++) pattern[p][i] = pattern_alphabet[next_random() % (sizeof pattern_alphabet - 1)];
                pattern[p][length] = 0;
                patterns[p] = pattern[p];
            }
            patterns[4] = NULL;
            set_dateformats(patterns);
        } else {
            set_dateformats(NULL);
        }
        /* << binds tighter than ^, so the first 24-bit value fills the high bits and the second is
           mixed into the low ones. */
        time_t now = (time_t)(next_random() << 8 ^ next_random());
        time_t result = parsedate(text, now);
        /* A whole date back in the same text parses to the same instant. */
        if (result != -1 && round % 3 != 0) {
            char again[64];
            struct tm fields = *gmtime(&result);
            strftime(again, sizeof again, "%d %b %Y %H:%M:%S GMT", &fields);
            /* Only years 1901 to 2099 are parsed again; odd counts those that come back as a
               different instant. */
            if (fields.tm_year >= 1 && fields.tm_year < 200) odd += parsedate(again, now) != result;
        }
    }
    /* Restores the default table, since the last round may have left random patterns installed. */
    set_dateformats(NULL);
    CHECK_EQ(odd, 0);
}

int main(void)
{
    /* POSIX zone: five hours west at standard time, with daylight time from the first Sunday of
       April to the last Sunday of October. */
    use_zone("EST5EDT,M4.1.0,M10.5.0");
    table();
    dates_in_summer();
    tables();
    random_texts();
    return harness_finish();
}
