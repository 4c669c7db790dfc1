// ctermid: the controlling terminal's name, "/dev/tty", into the caller's
// buffer or a team-wide one when the buffer is null.
#include <stdio.h>
#include <string.h>

namespace {

constexpr char terminal_name[] = "/dev/tty";
static_assert(sizeof terminal_name <= L_ctermid);
char shared_name[L_ctermid];

}  // namespace

extern "C" char *ctermid(char *buffer) {
    if (buffer == nullptr) buffer = shared_name;
    return strcpy(buffer, terminal_name);
}
