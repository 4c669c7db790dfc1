// type_info: records compared by their names, byte by byte as unsigned
// characters, since every image carries its own copies.
#include "cxxrt/type_records.h"

namespace {
int compare_names(const char *a, const char *b) {
    const unsigned char *left = (const unsigned char *)a, *right = (const unsigned char *)b;
    while (*left && *left == *right) left++, right++;
    return (int)*left - (int)*right;
}
}  // namespace

bool type_info::operator==(const type_info &other) const { return compare_names(__name, other.__name) == 0; }
bool type_info::operator!=(const type_info &other) const { return compare_names(__name, other.__name) != 0; }
bool type_info::before(const type_info &other) const { return compare_names(__name, other.__name) < 0; }
const char *type_info::name() const { return __name ? __name : "unknown type"; }
