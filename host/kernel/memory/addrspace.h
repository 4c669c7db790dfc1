// The team's address space: every image, area and thread stack lies in
// [user_low, user_high), where the call-chain walks of the library accept
// addresses. The kernel reserves ranges here before it maps them.
#pragma once
#include <stdint.h>

namespace kernel {

constexpr uint32_t user_low = 0x80000000u;
constexpr uint32_t user_high = 0xFC000000u;
constexpr uint32_t page_size = 4096;

inline uint32_t page_floor(uint32_t value) { return value & ~(page_size - 1); }
inline uint32_t page_ceiling(uint32_t value) { return (value + page_size - 1) & ~(page_size - 1); }

// Reserves `size` bytes (a page multiple) of inaccessible address space at
// `address` exactly, or at the lowest free place at or above it. Returns the
// start, or 0 when no room is left.
uint32_t reserve_range(uint32_t address, uint32_t size, bool exact);
// Gives a reserved range back to the host and forgets it.
void release_range(uint32_t address, uint32_t size);
// Shrinks or grows a reserved range in place; growth needs the address
// space right behind it to be free. The new part is inaccessible.
bool resize_range(uint32_t address, uint32_t old_size, uint32_t new_size);
// Records a range that the host mapped without the kernel (the program).
void note_occupied(uint32_t address, uint32_t size);
bool range_is_free(uint32_t address, uint32_t size);

}  // namespace kernel
