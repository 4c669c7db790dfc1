// ttyname: the value of TTY (null when unset), whatever the descriptor.
#include <stdlib.h>
#include <unistd.h>

extern "C" char *ttyname(int) { return getenv("TTY"); }
