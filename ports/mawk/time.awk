# Calendar conversion in the zone of TZ (the recipe runs this script once
# for each zone of zones.txt): strftime of the local and universal time
# and mktime across daylight-saving changes and the ends of the 32-bit
# range. (%z is not among the system's conversions, and an hour that
# occurs twice when the clocks go back may be either: both are left out.)
BEGIN {
    n = split("0 1000000000 1700000000 1720000000 1711846800 1729990800 2147483647 -1 951782400 -2147483648", t, " ")
    for (i = 1; i <= n; i++) {
        print strftime("%Y-%m-%d %H:%M:%S %Z %j %U %W %w %a %A %b %B %p %I %y %e", t[i], 0)
        print strftime("%c|%x|%X|%D|%T|%%", t[i], 1)
    }
    split("2024 07 04 12 30 00|2024 01 15 00 00 00|2024 03 10 02 30 00|2024 03 31 02 30 00|2024 10 27 03 30 00|1969 12 31 23 59 59|2038 01 19 03 14 07|2000 02 29 00 00 00|2023 13 01 00 00 00|2024 01 01 00 00 -1", d, "|")
    for (i = 1; i in d; i++) printf "%s -> %d\n", d[i], mktime(d[i])
}
