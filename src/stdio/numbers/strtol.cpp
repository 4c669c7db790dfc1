// strtol: a signed 32-bit value; out of range saturates with a range error.
#include "stdio/numbers/integer_parsers.h"
#include "stdio/numbers/signed32.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

// A range error returns the limit itself, so a negative text that overflows ends at 0x80000000 and
// a positive one at 0x7FFFFFFF.
long signed32::out_of_range(uint32_t limit) {
    posix_edge::store_code(ERANGE);
    return (long)limit;
}

long signed32::general(const char *text, char **end, int base) {
    IntegerScan<uint32_t> scan = scan_text(text, end, scan_integer32, base);
    uint32_t limit = scan.negative ? 0x80000000u : 0x7FFFFFFFu;
    // A negative value may reach 0x80000000, one past the positive limit, so "-2147483648" is in
    // range while "2147483648" is a range error.
    if (scan.overflow || scan.value > limit) return out_of_range(limit);
    // Negating in unsigned arithmetic keeps 0x80000000 unchanged before the cast.
    return scan.negative ? (long)(0u - scan.value) : (long)scan.value;
}

extern "C" long strtol(const char *text, char **end, int base) { return signed32::parse(text, end, base); }
