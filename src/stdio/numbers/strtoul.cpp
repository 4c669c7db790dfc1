// strtoul: an unsigned 32-bit value; a minus sign negates it modulo 2^32,
// only a value past 32 bits is a range error.
#include "stdio/numbers/integer_parsers.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

extern "C" unsigned long strtoul(const char *text, char **end, int base) {
    IntegerScan<uint32_t> scan = scan_text(text, end, scan_integer32, base);
    if (scan.overflow) {
        posix_edge::store_code(ERANGE);
        return 0xFFFFFFFFu;
    }
    return scan.negative ? 0u - scan.value : scan.value;
}
