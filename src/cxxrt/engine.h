// The engine's internal operations: the registry lookup, the walk over
// actions and frames, type-string matching and the calls into compiled code.
#pragma once
#include "cxxrt/tables.h"

namespace eh {

// What a return address leads to: the function's unwind record (null when
// no registered table covers it) and the call site's first action (null
// when the site has none).
struct Lookup {
    const uint8_t *record;
    const uint8_t *action;
};
Lookup lookup(uint32_t return_address);

// Where a walk stands: the frame's record, the current action, the frame.
struct Cursor {
    const uint8_t *record;
    const uint8_t *action;
    uint32_t frame;
};

// Search phase: from the cursor's action (or, when it has none, the first
// action of a caller) and onward; terminate when the frames run out.
void first_action(Cursor &cursor);
void next_action(Cursor &cursor);
inline uint8_t action_kind(const uint8_t *action) { return action[0]; }

// Unwinding for real from the throw point to `target`, running cleanups and
// restoring the registers of `context` frame by frame. On return the
// context's registers are those of the target's frame.
void unwind_to(ThrowContext &context, Cursor cursor, const uint8_t *target);

// Type strings: whether `thrown` is caught by `caught`, and the base-class
// adjustment when it is.
bool type_matches(const char *thrown, const char *caught, int32_t *adjustment);
// Whether a kind-19 action allows `thrown`.
bool specification_allows(const uint8_t *action, const char *thrown);

// Ends the program from the engine: terminate(), and abort() should the
// terminate handler return.
[[noreturn]] void terminate_from_engine();

}  // namespace eh

// The registry (exported): the argument is an image's eh::TableDescriptor.
extern "C" void _RegisterExceptionTables(void *descriptor);
extern "C" void _UnRegisterExceptionTables(void *descriptor);

// Assembly: loads the context's registers, resets the floating-point unit
// and jumps to the handler; the stack stays as deep as it is.
extern "C" [[noreturn]] void __eh_enter_handler(const eh::ThrowContext *context, uint32_t handler);
// Assembly: the engine's calls into compiled code. Their call sites are
// described as sites no exception may leave.
extern "C" void __eh_call_destructor(uint32_t destructor, uint32_t object);
extern "C" void __eh_call_function(uint32_t function, uint32_t argument);
