// Line controls the terminal driver has no requests for: they do nothing.
#include <termios.h>

extern "C" {

int tcsendbreak(int, int) { return 0; }
int tcdrain(int) { return 0; }
int tcflow(int, int) { return 0; }
int tcflush(int, int) { return 0; }

}  // extern "C"
