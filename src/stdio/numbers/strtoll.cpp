// strtoll: strtol's rules over 64 bits.
#include "stdio/numbers/integer_parsers.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

// A text with no number scans with `used` 0, so *end is set to the text itself.
extern "C" long long strtoll(const char *text, char **end, int base) {
    IntegerScan<uint64_t> scan = scan_text(text, end, scan_integer64, base);
    // The negative limit is one larger, so "-9223372036854775808" fits and "9223372036854775808"
    // is a range error.
    uint64_t limit = scan.negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    if (scan.overflow || scan.value > limit) {
        posix_edge::store_code(ERANGE);
        return (long long)limit;
    }
    return scan.negative ? (long long)(0ull - scan.value) : (long long)scan.value;
}
