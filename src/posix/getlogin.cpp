// getlogin: the user's name, USER or "quarl".
#include "posix/users.h"
#include <unistd.h>

extern "C" char *getlogin(void) { return users::variable_or("USER", "quarl"); }
