// The volume of a node that a path names (files/node_volumes.cpp).
#pragma once
#include <stdint.h>
#include "files/paths.h"

namespace host { struct Statx; }

namespace kernel {
// The system's device of the node at `place`, a link there not followed,
// whose host status is `status`: the boot folder's volume for nodes inside
// it. Where the path's text does not tell, the node is looked at through
// `opened` (a descriptor open on it) when that is not negative. A negative
// result is a status code.
int32_t device_of_place(const HostPath &place, const host::Statx &status, int opened = -1);

// Names may now lead elsewhere (a rename, a removal, a new link, another
// current directory, a child team's doing): what was learnt about them is
// forgotten.
void names_changed();
}  // namespace kernel
