// tmpnam: a name under which no file exists yet, into the caller's buffer
// (L_tmpnam bytes) or into a team-wide buffer that the next tmpnam(null)
// overwrites. No file is created.
#include "stdio/temporary_files.h"
#include <stdio.h>

static_assert(L_tmpnam >= temporary_name_size);

namespace {

char shared_name[L_tmpnam];

}  // namespace

extern "C" char *tmpnam(char *buffer) {
    char *result = buffer ? buffer : shared_name;
    make_temporary_name(result);
    return result;
}
