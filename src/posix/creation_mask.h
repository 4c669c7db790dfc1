// The team's file-creation mask: the permission bits that open (when it
// creates), mkdir and pipe clear from the mode they hand to the kernel.
// One plain word, read and written without a lock.
#pragma once
#include <sys/types.h>

namespace creation_mask {

// Stores mask & 0777 as the new mask and returns the previous one.
mode_t replace(mode_t mask);
// The mode with the mask's bits cleared.
mode_t apply(mode_t mode);

}  // namespace creation_mask
