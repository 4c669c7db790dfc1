// Directory streams of the gate (files/directories.cpp).
#pragma once
#include <stdint.h>

namespace kernel {
// Forgets the directory stream state kept for a descriptor number that is
// being closed or replaced.
void forget_directory(int32_t fd);
}  // namespace kernel
