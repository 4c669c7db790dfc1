// strtoull: strtoul's rules over 64 bits.
#include "stdio/numbers/integer_parsers.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

extern "C" unsigned long long strtoull(const char *text, char **end, int base) {
    IntegerScan<uint64_t> scan = scan_text(text, end, scan_integer64, base);
    // Only a wrapped value is a range error. A minus sign then negates modulo 2^64, so "-1" gives
    // 0xFFFFFFFFFFFFFFFF.
    if (scan.overflow) {
        posix_edge::store_code(ERANGE);
        return 0xFFFFFFFFFFFFFFFFull;
    }
    return scan.negative ? 0ull - scan.value : scan.value;
}
