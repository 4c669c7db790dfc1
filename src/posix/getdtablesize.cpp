#include <unistd.h>

// The size of a team's descriptor table.
extern "C" int getdtablesize(void) { return 128; }
