// pause: waits with no signal blocked until a handler has run.
#include <signal.h>

extern "C" int pause(void) {
    sigset_t none = 0;
    sigsuspend(&none);
    return -1;
}
