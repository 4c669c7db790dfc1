// The engine behind __throw: find the handler first without changing
// anything, then unwind to it running cleanups, fill its record and enter it.
#include "cxxrt/engine.h"
#include "cxxrt/handlers.h"
#include <stdlib.h>

namespace eh {
namespace {

// Kind-16 fields: type string, handler, catch record offset.
const char *catch_type(const uint8_t *action) { return (const char *)read32(action + 2); }
uint32_t catch_handler(const uint8_t *action) { return read32(action + 6); }
uint32_t catch_record_offset(const uint8_t *action) { return read32(action + 10); }
// Kind-19 fields: count, handler, record offset, type strings.
uint32_t specification_handler(const uint8_t *action) { return read32(action + 4); }
uint32_t specification_record_offset(const uint8_t *action) { return read32(action + 8); }
// Kind-17 field: catch record offset.
uint32_t inside_catch_record_offset(const uint8_t *action) { return read32(action + 2); }

bool is_pointer_type(const char *type) { return type && type[0] == '*'; }

// A rethrow takes the exception of the catch block it is made from.
void take_rethrown_exception(ThrowContext &context, Cursor cursor) {
    first_action(cursor);
    while (action_kind(cursor.action) != kInsideCatch) next_action(cursor);
    auto *record = (CatchRecord *)(cursor.frame + inside_catch_record_offset(cursor.action));
    context.object = record->object;
    context.type = record->type;
    context.destructor = record->destructor;
    context.current_record = record;
}

void fill_catch_record(const ThrowContext &context, CatchRecord *record, int32_t adjustment) {
    record->object = context.object;
    record->type = context.type;
    record->destructor = context.destructor;
    if (is_pointer_type(context.type)) {
        // A null pointer stays null whatever the base's position.
        uint32_t pointer = *(const uint32_t *)context.object;
        record->pointer_slot = (void *)(pointer ? pointer + adjustment : 0);
        record->value = &record->pointer_slot;
    } else {
        record->value = (char *)context.object + adjustment;
    }
}

[[noreturn]] void enter_catch(ThrowContext &context, const Cursor &start, const uint8_t *action, int32_t adjustment) {
    unwind_to(context, start, action);
    fill_catch_record(context, (CatchRecord *)(context.ebp + catch_record_offset(action)), adjustment);
    __eh_enter_handler(&context, catch_handler(action));
}

// A specification that does not allow the exception: its handler calls
// __unexpected with the record.
[[noreturn]] void enter_specification(ThrowContext &context, const Cursor &start, const uint8_t *action) {
    unwind_to(context, start, action);
    auto *record = (SpecificationRecord *)(context.ebp + specification_record_offset(action));
    record->object = context.object;
    record->type = context.type;
    record->destructor = context.destructor;
    record->action = action;
    __eh_enter_handler(&context, specification_handler(action));
}

}  // namespace

[[noreturn]] void terminate_from_engine() {
    terminate();
    abort();
}

}  // namespace eh

extern "C" [[noreturn]] __attribute__((visibility("hidden"))) void __eh_throw_engine(eh::ThrowContext *context) {
    using namespace eh;
    Lookup thrower = lookup(context->return_address);
    if (!thrower.record) terminate_from_engine();
    const Cursor start{thrower.record, thrower.action, context->ebp};

    if (!context->type) take_rethrown_exception(*context, start);
    else context->current_record = nullptr;

    Cursor cursor = start;
    for (first_action(cursor);; next_action(cursor)) {
        const uint8_t *action = cursor.action;
        switch (action_kind(action)) {
        case kCatch: {
            int32_t adjustment;
            if (type_matches(context->type, catch_type(action), &adjustment))
                enter_catch(*context, start, action, adjustment);
            break;
        }
        case kSpecification:
            if (!specification_allows(action, context->type)) enter_specification(*context, start, action);
            break;
        case kDestroyLocal: case kDestroyLocalIfFlag: case kDestroyPointed: case kDestroyLocalArray:
        case kDestroyPartialArray: case kDestroyMember: case kDestroyMemberIfFlag: case kDestroyMemberArray:
        case kFreeStorage: case kFreeStorageIfFlag: case kDestroyBase: case kInsideCatch:
            break;
        default:
            terminate_from_engine();
        }
    }
}
