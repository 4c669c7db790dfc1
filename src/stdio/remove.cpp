// remove: deletes a file by name.
#include <stdio.h>
#include <unistd.h>

extern "C" int remove(const char *name) { return unlink(name) == 0 ? 0 : -1; }
