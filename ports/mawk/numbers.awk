# Number conversion and formatting: text to number, number to text through
# CONVFMT and OFMT, printf's directives and integer limits. (The system's
# printf keeps 15 significant digits, spells infinity and NaN "Inf" and
# "NaN", prints a negative zero as 0 and its strtod reads no hexadecimal
# and gives no subnormal results; its digits past the fifteenth are cut, not
# rounded, so 2.675 is an exact half to it: the values here stay clear of
# those. mawk's rand is left out: on glibc it is configured to take
# arc4random, which srand does not seed.)
BEGIN {
    n = split("0 1 -1 12 .5 +3 -0 1e3 1E-3 12abc abc 1.5e308 2.2250738585072014e-308 123456789012345 9007199254740993 3.0000000000000004 0.1 1e-7 1e21 -2147483648 4294967296 1e-5x 5e 5e+ .e3 . - +.5", t, " ")
    for (i = 1; i <= n; i++) {
        v = t[i] + 0
        printf "%-24s %.14g | %s | %d\n", t[i], v, v "", v
    }
    print 1/3, 2/3 * 3, 100000 * 100000, 2^53, 2^53 + 1, 2^31, -2^31, 2^63, 1e300 * 1e8
    OFMT = "%.2f"; print 3.14159, 17, 1e6 / 7; OFMT = "%.6g"
    CONVFMT = "%.3g"; x = 3.14159 ""; print x, (0.1 + 0.2) ""; CONVFMT = "%.6g"
    printf "%d %i %o %x %X %u %c %c|\n", 42.9, -42.9, 8, 255, 255, 3000000000, 65, "hello"
    printf "%5.2f|%-8.3e|%+g|% g|%08.3f|%#o|%#x|%.0f|%.0f|%.0f\n", 3.14159, 31415.9, 2.5, 2.5, -3.14159, 8, 255, 1.5, 2.5, 3.5
    printf "%g %g %g %g %g %g\n", 100000, 1000000, 0.0001, 0.00001, 123456789, 1e-300
    printf "%.10g %.15g %.3e %.0e %#.0f %#g\n", 0.1, 0.1, 9.9996, 12345, 3, 1.5
    printf "%e %E %G %g %g\n", 0, 1e-10, 1e-10, 1e100, 123456789012
    printf "%s %s %s\n", 1e16, 1e15 + 0.5, 123456.7
    printf "%*d|%-*d|%.*f|%-+8.2f|%+08d\n", 6, 42, 6, 42, 2, 2.71828, 1.005, -42
    printf "%d %d %d\n", 2147483647, 2147483648, -2147483649
    printf "%d %d\n", 1e18, -1e18
    printf "%x %o %5.1s|%.0s|\n", 4294967295, 4294967296, "abc", "abc"
    printf "%.2f %.2f %.3f %.1f %.1f\n", 0.125, 0.375, 1.0005, 0.05, 0.25
    print int(3.9), int(-3.9), int("4.7xyz"), 7 % 3, -7 % 3, 7.5 % 2, 2 ^ 10, 2 ^ 0.5, -2 ^ 2, 2 ^ -1
    print sqrt(2), exp(1), log(10), sin(1), cos(1), atan2(1, 1) * 4, atan2(-1, -1), exp(-745), sqrt(1e300)
    print length(12345), length(1/4), substr("hello", 2, 3), substr("hello", 0), substr("hello", -1, 3), substr("hello", 4, 100)
    print index("banana", "nan"), toupper("MiXeD 1"), tolower("MiXeD 1"), sprintf("%5s|%-5s|", "ab", "cd")
    print ("10" < "9"), (10 < 9), ("abc" < "abd"), ("" < "a"), (2 == 2.0), ("1e2" == 100)
}
