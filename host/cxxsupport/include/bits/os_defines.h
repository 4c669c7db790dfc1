/* What the compiler's C++ headers need to know about this system: they
 * are given its C headers, with no C library of another system behind
 * them. Found before the compiler's own file of this name. */
#ifndef _GLIBCXX_OS_DEFINES
#define _GLIBCXX_OS_DEFINES 1

/* The character classes stay functions of the C library. */
#define __NO_CTYPE 1

#endif
