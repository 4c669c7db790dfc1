// The one locale there is: "C".
#include <locale.h>
#include <string.h>

namespace {

constexpr int last_category = LC_TIME;
// The largest char value marks a numeric field as not available.
constexpr char not_available = 127;
char c_name[] = "C";
char point[] = ".";
char empty[] = "";

const struct lconv c_locale = {
    point, empty, empty, empty, empty, empty, empty, empty, empty, empty,
    not_available, not_available, not_available, not_available,
    not_available, not_available, not_available, not_available,
};
struct lconv returned;

}  // namespace

extern "C" {

char *setlocale(int category, const char *locale) {
    bool c_locale_named = !locale || !*locale || strcmp(locale, "C") == 0;
    return c_locale_named && category >= 0 && category <= last_category ? c_name : nullptr;
}

struct lconv *localeconv(void) {
    returned = c_locale;
    return &returned;
}

}  // extern "C"
