// The standard DES permutations, S-boxes and key-schedule shifts, as the
// DES standard numbers them: bit 1 is the most significant bit of a block.
#pragma once
#include <stdint.h>

namespace des {

// Permuted choice 1: 56 key bits out of 64 (C is the first 28, D the rest).
extern const uint8_t permuted_choice_1[56];
// Permuted choice 2: the 48 bits of a round key out of C and D.
extern const uint8_t permuted_choice_2[48];
// Expansion of the 32-bit right half to 48 bits.
extern const uint8_t expansion[48];
// Permutation of the S-boxes' 32 output bits.
extern const uint8_t permutation[32];
// Initial permutation of the 64-bit block.
extern const uint8_t initial_permutation[64];
// The eight S-boxes: 4 rows of 16 four-bit values each.
extern const uint8_t s_boxes[8][64];
// Left rotations of C and D before each of the 16 rounds.
extern const uint8_t key_shifts[16];

}  // namespace des
