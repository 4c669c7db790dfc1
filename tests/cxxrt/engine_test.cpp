// The exception engine through fixture frames that play the compiler:
// catching with base-class adjustments, pointer throws, every cleanup kind,
// rethrows, exceptions thrown from catch blocks, specifications, arrays
// under construction, and frames of a second image.
#include "fixtures/log.h"
#include "fixtures/steps.h"
#include <exception>
#include <harness.h>
#include <new>
#include <stdexcept>
#include <string.h>

namespace {

// Zeroing the whole Step leaves every field not set here null, false or zero, so each test only
// fills in what its case needs.
Step make_step(void (*function)(Step *), Step *next = nullptr) {
    Step step;
    memset(&step, 0, sizeof step);
    step.function = function;
    step.next = next;
    return step;
}

// The fields set here give the exception's type string, its object's address and an optional
// destructor that runs when the exception is destroyed.
Step thrower(const char *type, void *object, void (*destructor)() = nullptr) {
    Step step = make_step(throw_step);
    step.type = type;
    step.object = object;
    step.destructor = destructor;
    return step;
}

// log_destroyed cast to the Step's destructor type, so destroying an exception adds a DESTROYED
// entry that log_equals can check.
void (*const destroy_logged)() = (void (*)())log_destroyed;

// What the last catch block saw.
CatchRecord seen;
// The record's own address, needed when the caught value points into the record rather than at the
// thrown object.
CatchRecord *seen_record;
char seen_what[64];  // copied: the text goes with the exception
// Runs as a step's on_catch hook and copies the record, since the checks run after the catch block
// has ended.
void remember(CatchRecord *record, Step *) {
    seen = *record;
    seen_record = record;
}
void remember_what(CatchRecord *record, Step *step) {
    remember(record, step);
    // The text is copied at once because the exception object, and its text with it, are destroyed
    // when the catch block ends.
    strcpy(seen_what, __what(*(const exception *)record->value));
}

// The expected adjustment is 8 and 12 where the case's string gives base those offsets, and 0 for
// catch_derived, catch_exception and catch_any, which get the object unadjusted.
void catching_by_base_class() {
    harness_group("a class caught by its base, with the base's offset");
    struct Case {
        void (*catcher)(Step *);
        const char *type;
        int32_t adjustment;
    } cases[] = {
        {catch_base, "!derived!!base!8!", 8},
        {catch_derived, "!derived!!base!8!", 0},
        {catch_base, "!derived!!middle!4!base!12!", 12},
        {catch_exception, "!out_of_range!!logic_error!!exception!!", 0},
        {catch_any, "!derived!!base!8!", 0},
        {catch_any, "int", 0},
    };
    // Each case builds the chain catcher, pass_through, thrower, so the exception is thrown two
    // frames below its handler.
    for (const Case &test : cases) {
        char object[32];
        log_reset();
        Step throwing = thrower(test.type, object, destroy_logged);
        Step middle = make_step(pass_through, &throwing);
        Step catching = make_step(test.catcher, &middle);
        catching.on_catch = remember;
        test.catcher(&catching);
        CHECK(catching.caught);
        CHECK(catching.registers_kept);
        CHECK(seen.object == object);
        CHECK(seen.type == test.type);
        CHECK(seen.value == object + test.adjustment);
        // The catch block's end destroyed the exception, once.
        LogEntry destroyed[] = {{DESTROYED, (uintptr_t)object}};
        CHECK(log_equals(destroyed, 1));
    }
}

void types_that_do_not_match() {
    harness_group("a clause that does not match is passed over");
    struct Case {
        void (*catcher)(Step *);
        const char *type;
    } cases[] = {
        {catch_bad, "!bad_cast!!exception!!"},           // a prefix of the name
        {catch_base, "*derived!!base!8!"},               // a pointer to the class
        {catch_logic_error, "!runtime_error!!exception!!"},
        {catch_base_pointer, "!derived!!base!8!"},
    };
    // Inner's clause must be skipped so the exception reaches the outer catch_any with its object
    // unchanged.
    for (const Case &test : cases) {
        char object[8];
        Step throwing = thrower(test.type, object);
        Step inner = make_step(test.catcher, &throwing);
        Step outer = make_step(catch_any, &inner);
        outer.on_catch = remember;
        catch_any(&outer);
        CHECK(!inner.caught);
        CHECK(outer.caught);
        CHECK(outer.registers_kept);
        CHECK(seen.object == object);
    }
}

void pointer_throws() {
    harness_group("pointer throws: the adjusted pointer in the record's slot");
    void *pointers[] = {(void *)0x1000, nullptr};
    uintptr_t expected[] = {0x1008, 0};
    // The thrown value is the pointer itself; catching it as a base pointer stores it plus 8 in
    // the record's slot, 0x1000 to 0x1008, while a null pointer stays 0 and is not adjusted.
    for (int i = 0; i < 2; i++) {
        void *thrown = pointers[i];
        Step throwing = thrower("*derived!!base!8!", &thrown);
        Step catching = make_step(catch_base_pointer, &throwing);
        catching.on_catch = remember;
        catch_base_pointer(&catching);
        CHECK(catching.caught);
        CHECK(seen.object == &thrown);
        CHECK_EQ((uintptr_t)seen.pointer_slot, expected[i]);
        // For a pointer throw the caught value is the slot's address, not the thrown object's.
        CHECK(seen.value == &seen_record->pointer_slot);
    }
}

void cleanups_of_every_kind() {
    harness_group("cleanups of every kind run while the frame is left");
    log_reset();
    char object[4];
    Step throwing = thrower("!derived!", object);
    Step clobbering = make_step(pass_through, &throwing);
    Step cleaning = make_step(cleanups, &clobbering);
    Step catching = make_step(catch_any, &cleaning);
    catch_any(&catching);
    CHECK(catching.caught);
    CHECK(catching.registers_kept);
    // The addresses the cleanups fixture reports; each expected entry below lies at a fixed offset
    // from them, in the order the cleanups must run.
    uintptr_t frame = cleanup_frame_pointer;
    uintptr_t targets = (uintptr_t)cleanup_targets, array = (uintptr_t)cleanup_array;
    LogEntry expected[] = {
        {DESTROYED, frame - 16},                          // kind 1
        {DESTROYED, frame - 20},                          // kind 2, flag set
        {DESTROYED, frame - 16},                          // kind 2, flag in a register
        {DESTROYED, targets},                             // kind 4, pointer in EBX
        {DESTROYED, frame - 36},                          // kind 5, last element first
        {DESTROYED, frame - 40},
        {DESTROYED, frame - 44},
        {DESTROYED, array + 8},                           // kind 6
        {DESTROYED, array},
        {DESTROYED, targets + 8 + 4},                     // kind 7
        {DESTROYED, targets + 8 + 8},                     // kind 8, 16-bit flag
        {DESTROYED, targets + 8 + 12 + 4},                // kind 9
        {DESTROYED, targets + 8 + 12},
        {RELEASED, 0x1234},                               // kind 10
        {DESTROYED, targets + 8 + 20},                    // kind 12
    };
    CHECK(log_equals(expected, (int)COUNT_OF(expected)));
}

void rethrowing_to_an_outer_handler() {
    harness_group("a rethrow reaches the outer handler with the same object");
    log_reset();
    char object[8];
    Step throwing = thrower("!logic_error!!exception!!", object, destroy_logged);
    Step inner = make_step(catch_any, &throwing);
    // Inner catches and rethrows, so the same object, with the same destructor, must reach the
    // outer handler.
    inner.ending = END_RETHROWING;
    Step outer = make_step(catch_exception, &inner);
    outer.on_catch = remember;
    catch_exception(&outer);
    CHECK(inner.caught);
    CHECK(outer.caught);
    CHECK(outer.registers_kept);
    CHECK(seen.object == object);
    CHECK(seen.destructor == destroy_logged);
    // Not destroyed when the inner block was left; once at the outer end.
    LogEntry destroyed[] = {{DESTROYED, (uintptr_t)object}};
    CHECK(log_equals(destroyed, 1));
}

void throwing_from_a_catch_block() {
    harness_group("a new exception from a catch block destroys the caught one");
    log_reset();
    char first[8], second[8];
    Step throwing_first = thrower("!derived!", first, destroy_logged);
    Step throwing_second = thrower("!base!", second, destroy_logged);
    Step inner = make_step(catch_derived, &throwing_first);
    inner.ending = END_THROWING_ANOTHER;
    // Inner's catch block throws the second exception, which must destroy the first before the
    // outer handler destroys the second, the order the log checks.
    inner.next_from_catch = &throwing_second;
    Step outer = make_step(catch_base, &inner);
    outer.on_catch = remember;
    catch_base(&outer);
    CHECK(inner.caught);
    CHECK(outer.caught);
    CHECK(seen.object == second);
    LogEntry destroyed[] = {{DESTROYED, (uintptr_t)first}, {DESTROYED, (uintptr_t)second}};
    CHECK(log_equals(destroyed, 2));
}

void specifications() {
    harness_group("exception specifications: allowed, replaced by bad_exception, rethrown");
    {
        char object[8];
        Step throwing = thrower("!out_of_range!!logic_error!!exception!!", object);
        Step specified = make_step(specification_logic_error, &throwing);
        Step catching = make_step(catch_logic_error, &specified);
        catching.on_catch = remember;
        catch_logic_error(&catching);
        CHECK(catching.caught);
        CHECK(seen.object == object);
    }
    {
        log_reset();
        char original[8], replacement[8];
        // The handler throws a runtime_error the specification does not allow either, so with
        // bad_exception allowed it is replaced by one; the previous handler is put back afterwards
        // so later cases are unaffected.
        unexpected_throw = thrower("!runtime_error!!exception!!", replacement, destroy_logged);
        unexpected_handler previous = set_unexpected(unexpected_handler_throwing);
        Step throwing = thrower("!runtime_error!!exception!!", original);
        Step specified = make_step(specification_with_bad_exception, &throwing);
        Step catching = make_step(catch_exception, &specified);
        catching.on_catch = remember_what;
        catch_exception(&catching);
        set_unexpected(previous);
        CHECK(catching.caught);
        CHECK_TEXT(seen.type, "!bad_exception!!exception!!");
        CHECK_TEXT(seen_what, "bad_exception");
        // The replaced exception was destroyed when its catch block was left.
        LogEntry destroyed[] = {{DESTROYED, (uintptr_t)replacement}};
        CHECK(log_equals(destroyed, 1));
    }
    {
        char original[8], allowed[8];
        // This time the handler throws a length_error, which derives from logic_error and is
        // allowed, so it reaches the handler in place of the original.
        unexpected_throw = thrower("!length_error!!logic_error!!exception!!", allowed);
        unexpected_handler previous = set_unexpected(unexpected_handler_throwing);
        Step throwing = thrower("!runtime_error!!exception!!", original);
        Step specified = make_step(specification_logic_error, &throwing);
        Step catching = make_step(catch_logic_error, &specified);
        catching.on_catch = remember;
        catch_logic_error(&catching);
        set_unexpected(previous);
        CHECK(catching.caught);
        CHECK(seen.object == allowed);
    }
}

void arrays_under_construction() {
    harness_group("a constructor that throws: the elements built so far are destroyed");
    log_reset();
    // Eight bytes of header come before a 16-byte array of 4-byte elements; the throw is set for
    // the element at offset 8, after two were built.
    alignas(4) char block[8 + 16];
    char *array = block + 8;
    char object[8];
    constructor_throw = thrower("!derived!", object);
    constructor_throw_at = array + 8;
    Step building = make_step(construct_array);
    building.object = block;
    building.destructor = destroy_logged;
    Step catching = make_step(catch_any, &building);
    catch_any(&catching);
    CHECK(catching.caught);
    CHECK(catching.registers_kept);
    CHECK_EQ(((uint32_t *)block)[0], 4);
    CHECK_EQ(((uint32_t *)block)[1], 4);
    // The two built elements are destroyed in reverse order of construction.
    LogEntry expected[] = {{CONSTRUCTED, (uintptr_t)array},
                           {CONSTRUCTED, (uintptr_t)array + 4},
                           {DESTROYED, (uintptr_t)array + 4},
                           {DESTROYED, (uintptr_t)array}};
    CHECK(log_equals(expected, 4));

    harness_group("__construct_new_array without an exception");
    log_reset();
    constructor_throw_at = nullptr;
    // catching is rebuilt to clear its caught flag from the first run; with no throw armed the
    // construction completes and nothing is caught.
    catching = make_step(catch_any, &building);
    catch_any(&catching);
    CHECK(!catching.caught);
    CHECK(building.type == array);
    CHECK_EQ(fixture_log_count, 4);
}

void frames_of_two_images() {
    harness_group("an exception crossing the frames of an add-on");
    log_reset();
    // The add-on's cleanup destroys the two elements last first, and the exception is destroyed
    // after the catch, with an adjustment of 4.
    uint32_t elements[2];
    char object[8];
    Step throwing = thrower("!derived!!base!4!", object, destroy_logged);
    Step addon_cleaning = make_step(addon_cleanup, &throwing);
    addon_cleaning.object = elements;
    addon_cleaning.destructor = destroy_logged;
    Step addon_passing = make_step(addon_pass_through, &addon_cleaning);
    Step catching = make_step(catch_base, &addon_passing);
    catching.on_catch = remember;
    catch_base(&catching);
    CHECK(catching.caught);
    CHECK(catching.registers_kept);
    CHECK(seen.value == object + 4);
    LogEntry expected[] = {{DESTROYED, (uintptr_t)&elements[1]},
                           {DESTROYED, (uintptr_t)&elements[0]},
                           {DESTROYED, (uintptr_t)object}};
    CHECK(log_equals(expected, 3));
}

void the_library_throws_through_its_own_frames() {
    harness_group("bad_alloc from operator new reaches the program's handler");
    Step allocating = make_step(call_operator_new);
    // A very large size, so operator new fails inside the library and bad_alloc crosses the
    // library's frames to this handler.
    allocating.object = (void *)0x7FFFFFF0;
    Step catching = make_step(catch_bad_alloc, &allocating);
    catching.on_catch = remember_what;
    catch_bad_alloc(&catching);
    CHECK(catching.caught);
    CHECK(catching.registers_kept);
    CHECK_TEXT(seen.type, "!bad_alloc!!exception!!");
    CHECK_TEXT(seen_what, "Allocation Failure");
}

}  // namespace

int main() {
    catching_by_base_class();
    types_that_do_not_match();
    pointer_throws();
    cleanups_of_every_kind();
    rethrowing_to_an_outer_handler();
    throwing_from_a_catch_block();
    specifications();
    arrays_under_construction();
    frames_of_two_images();
    the_library_throws_through_its_own_frames();
    return harness_finish();
}
