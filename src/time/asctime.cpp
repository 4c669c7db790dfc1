// "Thu Jan  1 00:00:00 1970\n" into one static buffer, large enough for
// every field at its widest.
#include <stdio.h>
#include <time.h>

namespace {

constexpr char weekday_names[] = "SunMonTueWedThuFriSat";
constexpr char month_names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr char unknown_name[] = "???";
// Three-letter names, spaces and punctuation, and five integers of up to
// eleven characters each.
char text[3 + 1 + 3 + 5 * 11 + 2 + 1 + 1 + 1 + 1 + 1];

const char *name_of(const char *names, int index, int count) {
    return index >= 0 && index < count ? names + 3 * index : unknown_name;
}

}  // namespace

extern "C" char *asctime(const struct tm *fields) {
    sprintf(text, "%.3s %.3s%3d %02d:%02d:%02d %Ld\n", name_of(weekday_names, fields->tm_wday, 7),
            name_of(month_names, fields->tm_mon, 12), fields->tm_mday, fields->tm_hour, fields->tm_min,
            fields->tm_sec, 1900LL + fields->tm_year);
    return text;
}
