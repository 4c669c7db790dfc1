// tempnam: "/tmp/", the prefix, then the calling thread's identifier and a
// library-wide counter, each with at least four digits, in memory from
// malloc that the caller frees. The directory is not looked at.
#include <malloc.h>
#include <native.h>
#include <stdio.h>
#include <string.h>

namespace {

// The longest a number formatted with "%.4d" can be.
constexpr size_t number_room = 11;

int32_t name_counter;

}  // namespace

extern "C" char *tempnam(const char *, const char *prefix) {
    if (prefix == nullptr) prefix = "";
    char *name = (char *)malloc(sizeof "/tmp/" + strlen(prefix) + 2 * number_room);
    if (name == nullptr) return nullptr;
    int32_t count = __atomic_fetch_add(&name_counter, 1, __ATOMIC_RELAXED);
    sprintf(name, "/tmp/%s%.4d%.4d", prefix, (int)find_thread(nullptr), (int)count);
    return name;
}
