// mktemp: the template's last six characters give way to the calling
// thread's identifier with at least four digits (so a template ending in
// six X characters loses its last two). No file-system check is made.
// Nothing is written outside the template: a template shorter than six
// characters becomes empty, and an identifier of more than six digits
// keeps its last six.
#include <native.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr size_t replaced = 6;

}  // namespace

extern "C" char *mktemp(char *name_template) {
    if (name_template == nullptr) return nullptr;
    size_t length = strlen(name_template);
    if (length < replaced) {
        name_template[0] = '\0';
        return name_template;
    }
    char digits[16];
    int count = sprintf(digits, "%04.4d", (int)find_thread(nullptr));
    const char *kept = count > (int)replaced ? digits + count - replaced : digits;
    strcpy(name_template + length - replaced, kept);
    return name_template;
}
