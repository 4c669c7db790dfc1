// type_info records compared by name, typeid, and dynamic_cast over plain
// and group entries of a base list, with records built as a compiler
// would lay them out.
#include "fixtures/steps.h"
#include <harness.h>
#include <string.h>
#include <typeinfo>

namespace {

const type_info complete_type = {"complete", nullptr};
const type_info left_type = {"left", nullptr};
const type_info right_type = {"right", nullptr};
const type_info shared_type = {"shared", nullptr};
const type_info via_left_type = {"via_left", nullptr};
const type_info via_right_type = {"via_right", nullptr};
const type_info elsewhere_type = {"elsewhere", nullptr};
const type_info unrelated_type = {"unrelated", nullptr};

// complete: left at 0, right at 12, and a base `shared` that occurs twice:
// at 12 reached through via_right (a group for the sub-object at 12), and
// once more at 40 as a plain entry.
const uint32_t complete_bases[] = {
    (uint32_t)&left_type,   0,
    (uint32_t)&right_type,  12,
    (uint32_t)&shared_type, 0x80000000u | 12, 2, (uint32_t)&via_left_type, 4, (uint32_t)&via_right_type, 12,
    (uint32_t)&shared_type, 40,
    0, 0,
};
const type_info complete_with_bases = {"complete", complete_bases};

// Virtual-table headers: dynamic type, offset to the complete object, then
// the table the object points at.
struct Table {
    const type_info *type;
    int32_t offset;
    uint32_t slots[2];
};
const Table primary_table = {&complete_with_bases, 0, {0, 0}};
const Table second_table = {&complete_with_bases, -12, {0, 0}};
const Table untyped_table = {nullptr, 0, {0, 0}};

struct Object {
    const uint32_t *primary;  // table pointer at 0
    uint32_t fields[2];
    const uint32_t *second;   // the sub-object at 12, its table pointer first
    uint32_t more[12];
};

void comparing_records() {
    harness_group("type_info: names decide");
    const type_info one = {"exception", nullptr}, other = {"exception", nullptr};
    const type_info alloc = {"bad_alloc", nullptr}, cast = {"bad_cast", nullptr};
    const type_info unnamed = {nullptr, nullptr};
    CHECK(one == other);
    CHECK(!(one != other));
    CHECK(alloc != cast);
    CHECK(alloc.before(cast));
    CHECK(!cast.before(alloc));
    CHECK(!one.before(other));
    CHECK_TEXT(unnamed.name(), "unknown type");
    CHECK_TEXT(alloc.name(), "bad_alloc");
}

void casting() {
    harness_group("dynamic_cast over plain and group entries");
    Object object;
    memset(&object, 0, sizeof object);
    object.primary = primary_table.slots;
    object.second = second_table.slots;
    char *complete = (char *)&object;
    void *second = &object.second;
    struct Case {
        void *from;
        const type_info *target;
        const type_info *source;
        void *expected;
    } cases[] = {
        {complete, &complete_type, &left_type, complete},          // its own type
        {second, &complete_type, &right_type, complete},           // from a base sub-object
        {complete, nullptr, &left_type, complete},                 // to void*
        {second, nullptr, &right_type, complete},
        {complete, &right_type, &left_type, complete + 12},        // a base at 12
        {second, &shared_type, &via_right_type, complete + 12},    // the group's pair for position 12
        {second, &shared_type, &via_left_type, nullptr},           // no pair at 12 from that source
        {complete, &shared_type, &left_type, complete + 40},       // group skipped, plain entry found
        {complete, &unrelated_type, &left_type, nullptr},
        {nullptr, &complete_type, &left_type, nullptr},
    };
    for (const Case &test : cases) CHECK(__dynamic_cast(test.from, 0, test.target, test.source, 0) == test.expected);

    harness_group("an object without a dynamic type; a table pointer further in");
    Object untyped;
    memset(&untyped, 0, sizeof untyped);
    untyped.primary = untyped_table.slots;
    CHECK(__dynamic_cast(&untyped, 0, nullptr, &left_type, 0) == nullptr);
    // A class whose table pointer lies 12 bytes in.
    Object later;
    memset(&later, 0, sizeof later);
    later.second = primary_table.slots;
    CHECK(__dynamic_cast(&later, 12, &complete_type, &left_type, 0) == &later);
    CHECK(__get_typeid(&later, 12) == &complete_with_bases);

    harness_group("typeid");
    CHECK(__get_typeid(&object, 0) == &complete_with_bases);
    CHECK_TEXT(__get_typeid(&untyped, 0)->name(), "???");
}

CatchRecord caught;
char caught_what[64];  // copied: the text goes with the exception
void remember(CatchRecord *record, Step *) {
    caught = *record;
    strcpy(caught_what, __what(*(const exception *)record->value));
}

void failures_that_throw() {
    harness_group("a failing cast to a reference throws bad_cast; typeid of null throws bad_typeid");
    Object object;
    memset(&object, 0, sizeof object);
    object.primary = primary_table.slots;
    object.second = second_table.slots;

    Step casting = {};
    casting.function = reference_cast;
    casting.object = &object;
    casting.type = (const char *)&unrelated_type;
    casting.destructor = (void (*)())&left_type;
    Step catching = {};
    catching.function = catch_exception;
    catching.next = &casting;
    catching.on_catch = remember;
    catch_exception(&catching);
    CHECK(catching.caught);
    CHECK(catching.registers_kept);
    CHECK_TEXT(caught.type, "!bad_cast!!exception!!");
    CHECK_TEXT(caught_what, "bad dynamic_cast");

    casting.object = &object;
    casting.type = (const char *)&right_type;
    catching.caught = 0;
    catch_exception(&catching);
    CHECK(!catching.caught);
    CHECK(casting.object == (char *)&object + 12);

    casting.object = nullptr;  // a null pointer never throws
    catch_exception(&catching);
    CHECK(!catching.caught);

    Step typing = {};
    typing.function = get_typeid;
    typing.object = nullptr;
    catching.next = &typing;
    catch_exception(&catching);
    CHECK(catching.caught);
    CHECK_TEXT(caught.type, "!bad_typeid!!exception!!");
    CHECK_TEXT(caught_what, "");
}

}  // namespace

int main() {
    comparing_records();
    casting();
    failures_that_throw();
    return harness_finish();
}
