// isfinite: fdlibm's finite test under the standard's name.
#include <math.h>

extern "C" int (isfinite)(double x) { return finite(x); }
