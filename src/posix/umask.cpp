/*
 * Sets the creation mask through creation_mask::replace, returning what that call gives.
 */
#include "posix/creation_mask.h"
#include <unistd.h>

extern "C" mode_t umask(mode_t mask) { return creation_mask::replace(mask); }
