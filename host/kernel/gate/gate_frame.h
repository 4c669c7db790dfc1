// The frame the gate's entry (gate/entry.S) builds below the caller's return
// address, as gate_enter and gate_leave see it.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace kernel { struct Thread; }

struct GateFrame {
    uint32_t result_high;     // EDX of the result
    uint32_t result_low;      // EAX of the result
    kernel::Thread *thread;   // the calling thread, or null
    uint32_t saved_edi, saved_esi, saved_ebx, saved_ebp;
    uint32_t return_address;
    uint32_t arguments[8];    // the caller's argument words
};
static_assert(offsetof(GateFrame, result_low) == 4 && offsetof(GateFrame, thread) == 8);
static_assert(offsetof(GateFrame, saved_ebp) == 24 && offsetof(GateFrame, arguments) == 32);

// Answers the call from the gate: the handler is not called.
inline void answer(GateFrame &frame, int64_t result) {
    frame.result_low = (uint32_t)result;
    frame.result_high = (uint32_t)((uint64_t)result >> 32);
}
