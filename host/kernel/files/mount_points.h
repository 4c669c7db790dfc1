// Where the host mounts its volumes (files/mount_points.cpp).
#pragma once
#include "files/paths.h"

namespace kernel {
// Whether an entry of the directory `directory` may be a mount point of a
// host volume: the directory is the parent of one the host lists, or the
// list cannot tell (then every entry has to be asked). The list is read
// again when the host reports that its mounts changed.
bool may_hold_mount_points(const NodeIdentity &directory);
// A forked child shares the parent's open list, whose "changed" report goes
// to whichever team polls first: the child opens its own.
void forget_mount_points_after_fork();
// Whether the list was opened or tried, so that a child has it to forget.
bool mount_points_learnt();
}  // namespace kernel
