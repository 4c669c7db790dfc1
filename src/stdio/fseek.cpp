// fseek: _fseek with a 32-bit offset, sign-extended.
#include <stdio.h>

extern "C" int fseek(FILE *stream, long offset, int whence) { return _fseek(stream, (long long)offset, whence); }
