// The rules shared by the strto integer parsers: scan the caller's text with
// no width limit and set its end pointer.
#pragma once
#include "stdio/numbers/scan_results.h"

template <class Scan>
Scan scan_text(const char *text, char **end, Scan (*scanner)(TextReader &, int, int32_t), int base) {
    TextReader reader(text);
    Scan scan = scanner(reader, base, unlimited_width);
    if (end) *end = (char *)text + scan.used;
    return scan;
}
