// toupper: maps a-z to A-Z and every other byte to itself. EOF stays EOF;
// any other argument is reduced to its low byte first.
#include <ctype.h>

#undef toupper

extern "C" int toupper(int character) {
    if (character == -1) return -1;
    return __upper_map[character & 0xFF];
}
