// strtod and atof: the floating scanner over the caller's text. A range
// error is reported for an overflowing exponent or value, and for a result
// that is infinite or below the smallest normal double without being zero.
#include "stdio/numbers/scan_results.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <stdlib.h>

namespace {
constexpr double smallest_normal = 2.2250738585072014e-308;
}

extern "C" double strtod(const char *text, char **end) {
    TextReader reader(text);
    FloatingScan scan = scan_floating(reader, unlimited_width);
    if (end) *end = (char *)text + scan.used;
    double magnitude = __builtin_fabs(scan.value);
    bool out_of_range = magnitude != 0.0 && magnitude == magnitude &&
                        (magnitude < smallest_normal || magnitude == __builtin_inf());
    if (scan.overflow || out_of_range) posix_edge::store_code(ERANGE);
    return scan.value;
}

extern "C" double atof(const char *text) { return strtod(text, nullptr); }
