// Walking the actions of call sites and the frames of callers: the search
// phase only reads, the unwinding phase runs each action's cleanup and
// restores the callee-saved registers of every frame it leaves.
#include "cxxrt/engine.h"

namespace eh {
namespace {

// Size of an action from its kind word on; invalid kinds terminate.
uint32_t action_size(const uint8_t *action) {
    switch (action_kind(action)) {
    case kDestroyLocal: case kDestroyPointed: case kFreeStorage: return 10;
    case kDestroyLocalIfFlag: case kDestroyMember: case kFreeStorageIfFlag: case kDestroyBase: case kCatch: return 14;
    case kDestroyLocalArray: case kDestroyPartialArray: case kDestroyMemberIfFlag: return 18;
    case kDestroyMemberArray: return 22;
    case kInsideCatch: return 6;
    case kSpecification: return 12 + 4u * read16(action + 2);
    default: terminate_from_engine();
    }
}

bool is_last(const uint8_t *action) { return read16(action) & kLastAction; }

// Moves to the caller's frame; a caller without a record, or a frame chain
// that does not lead up the stack, ends the program.
void enter_caller(Cursor &cursor) {
    uint32_t frame = cursor.frame;
    if (frame == 0) terminate_from_engine();
    uint32_t caller_frame = *(const uint32_t *)frame;
    Lookup caller = lookup(*(const uint32_t *)(frame + 4));
    if (!caller.record || caller_frame <= frame) terminate_from_engine();
    cursor = {caller.record, caller.action, caller_frame};
}

// The register state of the frame being unwound, for reading locations.
struct Frame {
    ThrowContext &registers;

    int32_t read(uint32_t location, int width) const {
        const uint8_t *at;
        uint32_t value;
        if ((location & kRegisterLocationMask) == kRegisterLocation) {
            if (location == kLocationEbx) value = registers.ebx;
            else if (location == kLocationEsi) value = registers.esi;
            else if (location == kLocationEdi) value = registers.edi;
            else terminate_from_engine();
            at = (const uint8_t *)&value;
        } else {
            at = (const uint8_t *)(registers.ebp + location);
        }
        if (width == 1) return (int8_t)at[0];
        if (width == 2) return (int16_t)read16(at);
        return (int32_t)read32(at);
    }
    uint32_t address(uint32_t frame_offset) const { return registers.ebp + frame_offset; }
};

void destroy_elements(uint32_t base, uint32_t destructor, uint32_t count, uint32_t size) {
    if (!destructor) return;  // elements without a destructor
    uint32_t element = base + count * size;
    while ((int32_t)count > 0) {
        element -= size;
        __eh_call_destructor(destructor, element);
        count--;
    }
}

void destroy_caught(const ThrowContext &context, CatchRecord *record) {
    if (record == context.current_record) return;  // being rethrown
    if (record->destructor) __eh_call_destructor((uint32_t)record->destructor, (uint32_t)record->object);
}

// Field i of an action: the 32-bit word at 2 + 4 × i.
uint32_t field(const uint8_t *action, int index) { return read32(action + 2 + 4 * index); }

void run_cleanup(ThrowContext &context, const uint8_t *action) {
    Frame frame{context};
    switch (action_kind(action)) {
    case kDestroyLocal:
        __eh_call_destructor(field(action, 1), frame.address(field(action, 0)));
        break;
    case kDestroyLocalIfFlag:
        if (frame.read(field(action, 2), 1)) __eh_call_destructor(field(action, 1), frame.address(field(action, 0)));
        break;
    case kDestroyPointed:
        __eh_call_destructor(field(action, 1), frame.read(field(action, 0), 4));
        break;
    case kDestroyLocalArray:
        destroy_elements(frame.address(field(action, 0)), field(action, 1), field(action, 2), field(action, 3));
        break;
    case kDestroyPartialArray: {
        uint32_t array = frame.read(field(action, 0), 4);
        uint32_t count = frame.read(field(action, 1), 4);
        uint32_t destructor = frame.read(field(action, 2), 4);
        uint32_t size = frame.read(field(action, 3), 4);
        destroy_elements(array, destructor, count, size);
        break;
    }
    case kDestroyMember: case kDestroyBase:
        __eh_call_destructor(field(action, 1), frame.read(field(action, 0), 4) + field(action, 2));
        break;
    case kDestroyMemberIfFlag:
        if (frame.read(field(action, 1), 2))
            __eh_call_destructor(field(action, 2), frame.read(field(action, 0), 4) + field(action, 3));
        break;
    case kDestroyMemberArray:
        destroy_elements(frame.read(field(action, 0), 4) + field(action, 2), field(action, 1), field(action, 3),
                         field(action, 4));
        break;
    case kFreeStorage:
        __eh_call_function(field(action, 1), frame.read(field(action, 0), 4));
        break;
    case kFreeStorageIfFlag:
        if (frame.read(field(action, 2), 1)) __eh_call_function(field(action, 1), frame.read(field(action, 0), 4));
        break;
    case kInsideCatch:
        destroy_caught(context, (CatchRecord *)frame.address(field(action, 0)));
        break;
    case kCatch: case kSpecification:
        break;
    default:  // 18 and the invalid kinds
        terminate_from_engine();
    }
}

// Leaves the frame described by `record`: reloads the registers it saved
// below its frame pointer, then steps to the caller's frame.
void leave_frame(ThrowContext &context, const uint8_t *record) {
    uint32_t frame = context.ebp;
    const uint32_t *slot = (const uint32_t *)frame;
    uint8_t flags = record[0];
    if (flags & kSavesEbx) context.ebx = *--slot;
    if (flags & kSavesEsi) context.esi = *--slot;
    if (flags & kSavesEdi) context.edi = *--slot;
    context.ebp = *(const uint32_t *)frame;
}

}  // namespace

void first_action(Cursor &cursor) {
    while (!cursor.action) enter_caller(cursor);
}

void next_action(Cursor &cursor) {
    if (!is_last(cursor.action)) {
        cursor.action += action_size(cursor.action);
        return;
    }
    cursor.action = nullptr;
    first_action(cursor);
}

void unwind_to(ThrowContext &context, Cursor cursor, const uint8_t *target) {
    const uint8_t *record = cursor.record;
    const uint8_t *action = cursor.action;
    for (;;) {
        if (!action) {
            uint32_t frame = context.ebp;
            if (frame == 0) terminate_from_engine();
            uint32_t return_address = *(const uint32_t *)(frame + 4);
            leave_frame(context, record);
            Lookup caller = lookup(return_address);
            if (!caller.record || context.ebp <= frame) terminate_from_engine();
            record = caller.record;
            action = caller.action;
            continue;
        }
        if (action == target) return;
        run_cleanup(context, action);
        action = is_last(action) ? nullptr : action + action_size(action);
    }
}

}  // namespace eh
