// The system's time zone as every team sees it: the zone name and the
// offset in force, kept in a settings file of the boot folder so that a
// zone one program sets is the zone of the next.
#pragma once
#include <stdint.h>

namespace kernel {

// The offset last set (seconds west of UTC) and the daylight flag; zeros
// when no zone has been set.
void zone_offset(int32_t &seconds_west, int32_t &daylight);

}  // namespace kernel
