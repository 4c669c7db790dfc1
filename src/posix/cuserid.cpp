// cuserid: USER (or "userid") copied into the caller's buffer of L_cuserid
// bytes, or into a team-wide one when the buffer is null. A name that fills
// the buffer is cut so that the copy stays terminated.
#include "posix/users.h"
#include <stdio.h>
#include <string.h>

namespace {

char shared_name[L_cuserid];

}  // namespace

extern "C" char *cuserid(char *buffer) {
    if (buffer == nullptr) buffer = shared_name;
    strncpy(buffer, users::variable_or("USER", "userid"), L_cuserid);
    buffer[L_cuserid - 1] = '\0';
    return buffer;
}
