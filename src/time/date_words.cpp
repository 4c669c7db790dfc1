// The keyword and pattern tables of free-form dates, as data.
#include "time/date_words.h"

namespace dates {

// Months and weekdays: a word of three letters or more matches the first
// entry it begins (MON, SEPT, THURS).
const Keyword prefix_words[] = {
    {"JANUARY", month, 1}, {"FEBRUARY", month, 2}, {"MARCH", month, 3}, {"APRIL", month, 4},
    {"MAY", month, 5}, {"JUNE", month, 6}, {"JULY", month, 7}, {"AUGUST", month, 8},
    {"SEPTEMBER", month, 9}, {"OCTOBER", month, 10}, {"NOVEMBER", month, 11},
    {"DECEMBER", month, 12}, {"SUNDAY", weekday, 0}, {"MONDAY", weekday, 1},
    {"TUESDAY", weekday, 2}, {"WEDNESDAY", weekday, 3}, {"THURSDAY", weekday, 4},
    {"FRIDAY", weekday, 5}, {"SATURDAY", weekday, 6},
};
// The count is computed from the array, so the lookup loop stays in step with the table.
// find_prefix_word walks the rows in order and returns the first that the input word begins, so
// "AUG", "SEPT" and "WEDS" (after classify_word drops the S) each find their full name. Words
// shorter than three letters never reach this table, which keeps "MA" or "JU" from matching a
// month. Month values run 1 to 12, not tm_mon's 0 to 11.
const int prefix_word_count = sizeof prefix_words / sizeof *prefix_words;
// This pins the row count, so adding or removing a row fails the build until the number here
// changes. Weekday values run from 0 for Sunday to 6 for Saturday, the same numbering as tm_wday.
static_assert(sizeof prefix_words / sizeof *prefix_words == 19);

// Exact words: suffixes, meridians, relative words and units, then zone
// abbreviations with minutes west of UTC (daylight zones give the minutes
// of their standard time). Only the first row of a repeated name is used.
const Keyword exact_words[] = {
    {"ST", ordinal, 0}, {"ND", ordinal, 0}, {"RD", ordinal, 0}, {"TH", ordinal, 0},
    {"AM", meridian, 0}, {"PM", meridian, 12}, {"LAST", signed_number, -1},
    {"THIS", signed_number, 0}, {"NEXT", signed_number, 1}, {"TOMORROW", day_word, 1},
    {"TODAY", day_word, 0}, {"YESTERDAY", day_word, -1}, {"YEAR", months_unit, 12},
    {"MONTH", months_unit, 1}, {"WEEK", seconds_unit, 604800}, {"DAY", seconds_unit, 86400},
    {"HOUR", seconds_unit, 3600}, {"MINUTE", seconds_unit, 60}, {"MIN", seconds_unit, 60},
    {"SECOND", seconds_unit, 1}, {"SEC", seconds_unit, 1},
    {"GMT", standard_zone, 0}, {"UT", standard_zone, 0}, {"UTC", standard_zone, 0},
    {"CUT", standard_zone, 0}, {"Z", standard_zone, 0}, {"WET", standard_zone, 0},
    {"BST", daylight_zone, 0}, {"NST", standard_zone, 210}, {"NDT", daylight_zone, 210},
    {"AST", standard_zone, 240}, {"ADT", daylight_zone, 240}, {"EST", standard_zone, 300},
    {"EDT", daylight_zone, 300}, {"CST", standard_zone, 360}, {"CDT", daylight_zone, 360},
    {"MST", standard_zone, 420}, {"MDT", daylight_zone, 420}, {"PST", standard_zone, 480},
    {"PDT", daylight_zone, 480}, {"YST", standard_zone, 560}, {"YDT", daylight_zone, 560},
    {"AKST", standard_zone, 560}, {"AKDT", daylight_zone, 560}, {"HST", standard_zone, 600},
    {"HAST", standard_zone, 600}, {"HADT", daylight_zone, 600}, {"CES", daylight_zone, -60},
    {"CEST", daylight_zone, -60}, {"MEZ", standard_zone, -60}, {"MEZT", daylight_zone, -60},
    {"CET", standard_zone, -60}, {"MET", standard_zone, -60}, {"EET", standard_zone, -120},
    {"MSK", standard_zone, -180}, {"MSD", daylight_zone, -180}, {"WAST", standard_zone, -480},
    {"WADT", daylight_zone, -480}, {"HKT", standard_zone, -480}, {"CCT", standard_zone, -480},
    {"JST", standard_zone, -560}, {"KST", standard_zone, -560}, {"KDT", standard_zone, -560},
    {"CAST", standard_zone, -590}, {"CADT", daylight_zone, -590}, {"EAST", standard_zone, -600},
    {"EADT", daylight_zone, -600}, {"NZST", standard_zone, -720}, {"NZDT", daylight_zone, -720},
    {"FST", standard_zone, 120}, {"FDT", daylight_zone, 120}, {"BST", standard_zone, 180},
    {"EST", standard_zone, 180}, {"EDT", daylight_zone, 180}, {"WST", standard_zone, 240},
    {"WDT", daylight_zone, 240}, {"CST", standard_zone, 300}, {"CDT", daylight_zone, 300},
    {"AST", standard_zone, 300}, {"ADT", daylight_zone, 300}, {"CST", standard_zone, 300},
    {"CDT", daylight_zone, 300}, {"EST", standard_zone, 360}, {"EDT", daylight_zone, 360},
    {"SST", standard_zone, 660}, {"IST", standard_zone, -120}, {"IDT", daylight_zone, -120},
    {"IDT", daylight_zone, -210}, {"IST", standard_zone, -210}, {"CST", standard_zone, -480},
    {"CDT", daylight_zone, -480}, {"SST", standard_zone, -480}, {"GST", standard_zone, 180},
    {"WAT", standard_zone, -60}, {"AT", standard_zone, 120}, {"GST", standard_zone, -600},
    {"NFT", standard_zone, 210}, {"IDLW", standard_zone, 720}, {"MEWT", standard_zone, -60},
    {"MEST", daylight_zone, -60}, {"SWT", standard_zone, -60}, {"SST", daylight_zone, -60},
    {"FWT", standard_zone, -60}, {"FST", daylight_zone, -60}, {"BT", standard_zone, -180},
    {"IT", standard_zone, -210}, {"ZP4", standard_zone, -240}, {"ZP5", standard_zone, -300},
    {"IST", standard_zone, -330}, {"ZP6", standard_zone, -360}, {"NST", standard_zone, -420},
    {"SST", standard_zone, -420}, {"JT", standard_zone, -450}, {"NZT", standard_zone, -720},
    {"IDLE", standard_zone, -720}, {"CAT", standard_zone, 600}, {"NT", standard_zone, 660},
    {"AHST", standard_zone, 600}, {"HDT", daylight_zone, 600}, {"DST", daylight_zone, -60},
};
// find_exact_word compares whole strings and returns the first equal row, so the later rows for
// BST, EST, EDT, CST, CDT, AST, ADT, IST, IDT, SST, NST, GST and FST are never returned; for
// example, "BST" always gives daylight_zone 0. A word reaches this table only after the prefix
// table finds nothing. Units such as MIN and SEC and the zone names arrive here because none of
// them begins a month or weekday name; a new entry that did would be read as that month or
// weekday.
const int exact_word_count = sizeof exact_words / sizeof *exact_words;
// This pins the row count at 120, so an added or removed row fails the build until this number
// changes. classify_word shortens a word that ends in S before lookup, so a new row ending in S is
// reachable only if it is exempted there, as CES and THIS are. Unit values are seconds (WEEK is
// 604800, 7 times DAY's 86400) or months (YEAR is 12), and LAST, THIS and NEXT give -1, 0 and 1.
static_assert(sizeof exact_words / sizeof *exact_words == 120);

// Tried in order; the first that consumes every token with valid fields
// wins. A weekday, B month name, d day, m month number, H hour, M minute,
// S second, p meridian, Y/y year, Z zone, T relative expression; [ ] mark
// optional elements.
const char *default_patterns[] = {
    "[A][,] B d[,] H:M:S [p] Y[,] [Z]",
    "[A][,] B d[,] [Y][,] H:M:S [p] [Z]",
    "[A][,] B d[,] [Y][,] H:M [p][,] [Z]",
    "[A][,] B d[,] H:M [p][,] [Y] [Z]",
    "[A][,] d B[,] [Y][,] H:M [p][,] [Z]",
    "[A][,] d B[,] [Y][,] H:M:S [p][,] [Z]",
    "[A][,] d B[,] H:M:S [Y][,] [p][,] [Z]",
    "[A][,] d B[,] H:M [Y][,] [p][,] [Z]",
    "d.m.y H:M:S [p] [Z]",
    "d.m.y H:M [p] [Z]",
    "[A][,] m-d-y[,] [H][:][M] [p]",
    "[A][,] m-d[,] H:M [p]",
    "[A][,] m-d[,] H[p]",
    "[A][,] m-d",
    "[A][,] B d[,] Y",
    "[A][,] H:M [p]",
    "[A][,] H [p]",
    "H:M [p][,] [A]",
    "H [p][,] [A]",
    "[A][,] B d[,] H:M:S [p] [Z] [Y]",
    "[A][,] B d[,] H:M [p] [Z] [Y]",
    "[A][,] d B [,] H:M:S [p] [Z] [Y]",
    "[A][,] d B [,] H:M [p] [Z] [Y]",
    "[A][,] d-B-Y H:M:S [p] [Z]",
    "[A][,] d-B-Y H:M [p] [Z]",
    "d B Y H:M:S [Z]",
    "d B Y H:M [Z]",
    "y-m-d",
    "y-m-d H:M:S [p] [Z]",
    "m-d-y H[p]",
    "m-d-y H:M[p]",
    "m-d-y H:M:S[p]",
    "H[p] m-d-y",
    "H:M[p] m-d-y",
    "H:M:S[p] m-d-y",
    "A[,] H:M:S [p] [Z]",
    "A[,] H:M [p] [Z]",
    "H:M:S [p] [Z]",
    "H:M [p] [Z]",
    "A[,] [B] [d] [Y]",
    "A[,] [d] [B] [Y]",
    "B d[,][Y] H[p] [Z]",
    "B d[,] H[p]",
    "B d [,] H:M [p]",
    "d B [,][Y] H [p] [Z]",
    "d B [,] H:M [p]",
    "B d [,][Y]",
    "d B [,][Y]",
    "H[p] [,] B d",
    "H:M[p] [,] B d",
    "T [T][T][T][T][T]",
    "T H:M:S [p]",
    "T H:M [p]",
    "T H [p]",
    "H:M [p] T",
    "H [p] T",
    "H [p]",
    nullptr,
};

}  // namespace dates
