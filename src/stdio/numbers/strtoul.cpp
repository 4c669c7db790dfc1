// strtoul: an unsigned 32-bit value; a minus sign negates it modulo 2^32,
// only a value past 32 bits is a range error.
#include "stdio/numbers/integer_parsers.h"
#include "stdio/numbers/quick_decimal.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

namespace {

unsigned long out_of_range() {
    posix_edge::store_code(ERANGE);
    return 0xFFFFFFFFu;
}

unsigned long general(const char *text, char **end, int base) {
    IntegerScan<uint32_t> scan = scan_text(text, end, scan_integer32, base);
    if (scan.overflow) return out_of_range();
    return scan.negative ? 0u - scan.value : scan.value;
}

}  // namespace

extern "C" unsigned long strtoul(const char *text, char **end, int base) {
    quick_decimal::Number number;
    if (!quick_decimal::read(text, base, number)) return general(text, end, base);
    if (end) *end = (char *)number.end;
    if (number.overflow) return out_of_range();
    return number.negative ? 0u - number.value : number.value;
}
