// Temporary names: "/tmp/temp" and the value of a team-wide counter in
// eight upper-case hexadecimal digits, skipping names in use. The counter
// starts at 0 and only grows; tmpnam and tmpfile share it. It is advanced
// atomically, so threads that ask at the same time get different names.
#include "kernel/syscalls.h"
#include "stdio/temporary_files.h"
#include <string.h>
#include <sys/stat.h>

namespace {

constexpr char name_template[] = "/tmp/temp00000000";
static_assert(sizeof name_template == temporary_name_size);
constexpr int digit_count = 8;

volatile uint32_t name_counter;

void write_hexadecimal(char *digits, uint32_t value) {
    for (int index = digit_count - 1; index >= 0; index--) {
        digits[index] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    }
}

// Whether something of that name exists. Asked of the kernel directly:
// a missing name is the expected answer and leaves errno alone.
bool name_exists(const char *name) {
    struct stat status;
    return _krstat_(-1, name, &status, 1) == 0;
}

}  // namespace

void make_temporary_name(char *buffer) {
    char name[temporary_name_size];
    memcpy(name, name_template, sizeof name);
    char *digits = name + temporary_name_size - 1 - digit_count;
    do {
        write_hexadecimal(digits, __atomic_fetch_add(&name_counter, 1, __ATOMIC_RELAXED));
    } while (name_exists(name));
    memcpy(buffer, name, sizeof name);
}
