// The message of every status code, as data.
#include "runtime/status_messages.h"
#include <status.h>

namespace {

struct StatusMessage {
    int32_t code;
    const char *message;
};

// One entry for each STATUS line of status_codes.def, in that file's order; the static_assert
// stops the build if the count is not 129.
constexpr StatusMessage messages[] = {
#define STATUS(name, value, message) {value, message},
#include <status_codes.def>
#undef STATUS
};
static_assert(sizeof messages / sizeof messages[0] == 129, "the system has 129 codes with messages");

}  // namespace

// A linear search. A code listed twice answers its first message, and a value that is not listed
// answers null.
const char *status_message(int32_t code) {
    for (const StatusMessage &entry : messages)
        if (entry.code == code) return entry.message;
    return nullptr;
}
