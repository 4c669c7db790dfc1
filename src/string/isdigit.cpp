// isdigit: decimal digit. The low byte of the argument is the index (EOF gives
// entry FF, which has no class); the result is the class byte ANDed with the
// mask, non-zero but not necessarily 1 for a member.
#include <ctype.h>

#undef isdigit

extern "C" int isdigit(int character) { return __ctype_map[character & 0xFF] & _CTYPE_DIGIT; }
