// Library functions that an exception may pass through. Each is placed in
// one region of the library's code that its exception table describes as a
// single function whose frame saved EBX and nothing else, with no call
// sites: unwinding through any of them restores EBX from just below the
// frame pointer and moves on to the caller.
//
// To make that true of compiled code, a file with framed functions keeps
// ESI and EDI out of its code (they belong to whoever called it, untouched),
// and every framed function forces EBX to be saved by its prologue, which
// pushes it right after setting up the frame pointer. The functions are
// never cloned or split (noipa) and their prologue is not moved (no
// shrink-wrapping), so their whole code lies in the region.
#pragma once

register void *framed_reserved_esi asm("esi");
register void *framed_reserved_edi asm("edi");
#pragma GCC optimize("no-shrink-wrap", "no-reorder-blocks-and-partition", "no-optimize-sibling-calls")

#define FRAMED __attribute__((noipa, noinline, section(".text.sorted.cxxrt_1_framed")))
#define KEEP_FRAME() asm volatile("" ::: "ebx")
// A helper of a framed function that lies on an exception's path: always
// part of its caller's code.
#define FRAMED_PART inline __attribute__((always_inline))
