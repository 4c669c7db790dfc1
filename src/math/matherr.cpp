// matherr: the System V hook for math errors. The library's routines never
// call it; it reads the record's first argument and always declines.
#include <math.h>

extern "C" int matherr(struct exception *record) {
    volatile double argument = record->arg1;
    (void)argument;
    return 0;
}
