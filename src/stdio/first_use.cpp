// The stream layer's first-use set-up. Streams are not built yet, so there
// is nothing to register.
#include "stdio/first_use.h"

void stdio_first_use() {}
