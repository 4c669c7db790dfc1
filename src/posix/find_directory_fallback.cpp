// Until the standard-directory table is part of the library, this weak
// definition answers the one kind the user database asks for, the user
// home directory (HOME, or "/boot/home"), and refuses every other kind. The
// table's own find_directory replaces it when it is linked in.
#include "posix/users.h"
#include <status.h>
#include <stdlib.h>
#include <string.h>

extern "C" __attribute__((weak)) int32_t find_directory(int32_t kind, dev_t, bool, char *buffer, int32_t size) {
    if (kind != 3000) return ERR_BAD_VALUE;
    const char *home = getenv("HOME");
    if (home == nullptr) home = "/boot/home";
    size_t length = strlen(home);
    if ((int32_t)length + 1 > size) return ERR_POSIX_2BIG;
    memcpy(buffer, home, length + 1);
    return 0;
}
