// tolower: maps A-Z to a-z and every other byte to itself. EOF stays EOF;
// any other argument is reduced to its low byte first.
#include <ctype.h>

#undef tolower

extern "C" int tolower(int character) {
    if (character == -1) return -1;
    return __lower_map[character & 0xFF];
}
