// The program's memory as calls name it: every pointer a call receives lies
// in the program's part of the address space, and every descriptor it names
// is one of the program's, or the gate answers the call itself.
//
// The gate checks each call's arguments by a table of what its argument
// words are (text, a record of fixed size, a buffer sized by another
// argument, a descriptor, code to run); handlers then copy what they keep
// (names, records) into the kernel before they change anything, so that a
// fault on a caller's bad page abandons the call with nothing half made.
#pragma once
#include <stdint.h>
#include "gate.h"

struct GateFrame;

namespace kernel {

// Whether [address, address + size) lies in the program's range.
bool in_program_range(uint32_t address, uint32_t size);

// A call's argument checker: false when the arguments are acceptable;
// true when it answered the call itself in the frame: "Bad address" for a
// pointer outside the program's range, "Bad file descriptor" for a
// descriptor that is not one of the program's (transfer calls: a count of 0
// and the code in their status word). The frame comes in EAX, so that the
// gate calls it with nothing on the stack.
using CallChecker = __attribute__((regparm(1))) bool (*)(GateFrame *frame);

// The checker of each call number; null for calls without pointer or
// descriptor arguments.
struct CallCheckers {
    CallChecker of[CALL_COUNT];
};

}  // namespace kernel

extern "C" const kernel::CallCheckers call_checks;
