// Whole-word moves with the processor's string instructions, for the bulk
// of memcpy and memmove. Each takes a count of 4-byte words and leaves the
// pointers it is given just past (or, backward, just before) the words it
// handled. The direction flag is clear on entry to every
// function of the i386 calling convention and is left clear.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace word_moves {

// Copies `words` words upward from `source` to `destination`.
inline void copy_forward(unsigned char *&destination, const unsigned char *&source, size_t words) {
    asm volatile("rep movsl" : "+D"(destination), "+S"(source), "+c"(words) : : "memory");
}

// Copies `words` words downward: the first word copied is the one that
// starts 4 bytes below `destination_end` (from 4 bytes below `source_end`),
// the last the one at destination_end - 4 * words. Safe when the destination
// lies above an overlapping source.
inline void copy_backward(unsigned char *destination_end, const unsigned char *source_end, size_t words) {
    unsigned char *destination = destination_end - 4;
    const unsigned char *source = source_end - 4;
    asm volatile("std\n\t"
                 "rep movsl\n\t"
                 "cld"
                 : "+D"(destination), "+S"(source), "+c"(words)
                 :
                 : "memory", "cc");
}

}  // namespace word_moves
