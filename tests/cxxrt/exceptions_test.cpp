// The standard exception classes: their messages, copies and assignments,
// the system's virtual tables, the shared message strings, and arrays of
// them deleted through the array deleting destructor.
#include <exception>
#include <harness.h>
#include <leak_checking.h>
#include <new>
#include <stdexcept>
#include <string.h>
#include <typeinfo>

// Each object's table pointer is checked against two 4-byte words past the start of its class's
// table. The word just below that pointer is checked to be zero for a complete object.
extern "C" const void *_ZTV9exception[];
extern "C" const void *_ZTV12out_of_range[];
extern "C" const void *_ZTV14overflow_error[];

namespace {

// A program's message string, built the way the program's own string code
// would build one: the representation and the characters on the heap.
__message_string program_string(const char *text) {
    // Exactly length bytes are copied and no terminator is stored. The range ends are passed to
    // the representation instead.
    size_t length = strlen(text);
    char *characters = (char *)operator new(length);
    memcpy(characters, text, length);
    auto *representation = (__string_representation *)operator new(sizeof(__string_representation));
    *representation = {nullptr, characters, characters + length, characters + length, 1, 0};
    return {nullptr, nullptr, representation, nullptr};
}

void messages() {
    harness_group("what() of each class");
    exception plain;
    // An empty text gives the same empty what() as no text at all.
    exception empty_text("");
    exception with_text("with text");
    bad_typeid typeid_failure;
    bad_alloc allocation;
    bad_exception unexpected_one;
    bad_cast cast("bad dynamic_cast");
    overflow_error overflow("overflow");
    CHECK_TEXT(__what(plain), "");
    CHECK_TEXT(__what(empty_text), "");
    CHECK_TEXT(__what(with_text), "with text");
    CHECK_TEXT(__what(typeid_failure), "");
    // Even with no text given, a bad_typeid is checked to own its message.
    CHECK(typeid_failure.__owns_message);
    CHECK_TEXT(__what(allocation), "Allocation Failure");
    // The public what() and __what agree on a class that supplies its own fixed text.
    CHECK_TEXT(allocation.what(), "Allocation Failure");
    CHECK_TEXT(__what(unexpected_one), "bad_exception");
    CHECK_TEXT(__what(cast), "bad dynamic_cast");
    CHECK_TEXT(__what(overflow), "overflow");
}

void virtual_tables() {
    harness_group("the system's virtual tables: type_info and offset below the table pointer");
    overflow_error overflow("x");
    out_of_range range("y");
    exception base("z");
    // Here + 2 counts pointers, not bytes.
    CHECK(overflow.__vtable == (const void *const *)_ZTV14overflow_error + 2);
    CHECK(range.__vtable == (const void *const *)_ZTV12out_of_range + 2);
    CHECK(base.__vtable == (const void *const *)_ZTV9exception + 2);
    // The 8 is where the table pointer lies inside the object, as with the 12 passed for the class
    // in type_info_test.
    const type_info *type = __get_typeid(&overflow, 8);
    CHECK_TEXT(type->name(), "overflow_error");
    CHECK_EQ((intptr_t)overflow.__vtable[-1], 0);
    {
        // The destructor makes the object its base's class again.
        alignas(4) char storage[sizeof(range_error)];
        // The object is placed in stack storage, so only its destructor runs and nothing is freed.
        range_error *error = new (storage) range_error("r");
        error->~range_error();
        // Eight bytes here equal the + 2 pointers above with 4-byte pointers, so this is the same
        // position in exception's table.
        CHECK(error->__vtable == (const void *const *)((const char *)_ZTV9exception + 8));
    }
}

void copies_and_assignments() {
    harness_group("copies own their messages; assignments");
    // The source is placed in raw operator new storage so that the deleting destructor can release
    // it.
    logic_error *source = new (operator new(sizeof(logic_error))) logic_error("kept after the source");
    logic_error copy(*source);
    source->__deleting_destructor(1);
    // The copy still reads the text after the source and its storage are gone.
    CHECK_TEXT(__what(copy), "kept after the source");

    bad_alloc first, second;
    bad_alloc copied(first);
    CHECK_TEXT(__what(copied), "Allocation Failure");
    __message_string *before = second.__message;
    second = first;
    // Assigning one bad_alloc to another leaves the target's message pointer as it was.
    CHECK(second.__message == before);
    CHECK_TEXT(__what(second), "Allocation Failure");

    runtime_error target("old");
    runtime_error other("new text");
    target = other;
    CHECK_TEXT(__what(target), "new text");
    // Assignment gives the target its own message rather than pointing at other's.
    CHECK(target.__message != other.__message);
    // Self-assignment must keep the text intact.
    target = target;
    CHECK_TEXT(__what(target), "new text");

    exception unowned;
    exception owned("owned");
    // Assigning from an exception without text drops the target's owned message rather than
    // keeping "owned".
    owned = unowned;
    CHECK(!owned.__owns_message);
    CHECK(owned.__message == nullptr);
    CHECK_TEXT(__what(owned), "");
}

void shared_message_strings() {
    harness_group("a runtime_error shares the program's string, which may go first");
    __message_string program = program_string("shared text");
    __string_representation *representation = program.representation;
    {
        // The representation is shared, not copied, as the next two checks show.
        runtime_error error(program);
        CHECK(error.__message->representation == representation);
        CHECK_EQ(representation->count, 2);
        // Dropping the program's reference by hand leaves the error's reference as the one keeping
        // the characters alive.
        representation->count--;  // the program's string is destroyed
        CHECK_TEXT(__what(error), "shared text");
    }

    harness_group("a string that may not be shared is copied");
    __message_string unshared = program_string("copied text");
    // A count of -1 marks the string as not shareable. The constructor must copy it and leave the
    // count at -1.
    unshared.representation->count = -1;
    {
        logic_error copied_from(unshared);
        CHECK(copied_from.__message->representation != unshared.representation);
        CHECK_TEXT(__what(copied_from), "copied text");
    }
    CHECK_EQ(unshared.representation->count, -1);
}

void array_of_exceptions() {
    harness_group("an array of logic_error deleted through the array deleting destructor");
    SetNewLeakChecking(true);
    const size_t count = 3;
    // The 8 extra bytes hold the cookie: two 32-bit words, the element size and then the count,
    // with the elements right after.
    void *block = operator new(8 + count * sizeof(logic_error));
    // No constructor through the helper (logic_error needs a text): build the
    // cookie, then construct each element.
    auto *array = (logic_error *)__construct_new_array(block, nullptr, nullptr, sizeof(logic_error), count);
    CHECK(array == (logic_error *)((char *)block + 8));
    CHECK_EQ(((uint32_t *)block)[0], sizeof(logic_error));
    CHECK_EQ(((uint32_t *)block)[1], count);
    const char *texts[] = {"first", "second", "third"};
    for (size_t i = 0; i < count; i++) new (&array[i]) logic_error(texts[i]);
    // The array form with bit 1 destroys every element and releases the
    // block: everything allocated since is released again.
    int32_t outstanding = outstanding_new_count;
    // The returned pointer is the array, not the block.
    void *result = array->__array_deleting_destructor(2);
    CHECK(result == array);
    // Here 1 + 3 × 3 = 10 fewer outstanding allocations: the block, plus three for each of the
    // three elements.
    CHECK_EQ(outstanding_new_count, outstanding - 1 - 3 * 3);
}

void null_and_empty_arrays() {
    harness_group("array helpers: null blocks and null destructors");
    CHECK(__construct_new_array(nullptr, nullptr, nullptr, 4, 3) == nullptr);
    __destroy_new_array(nullptr, nullptr);
    // There are 8 cookie bytes and three elements of 4 bytes.
    void *block = operator new(8 + 12);
    void *array = __construct_new_array(block, nullptr, nullptr, 4, 3);
    // The elements are filled with a byte pattern, so they hold no valid objects.
    memset(array, 0x5A, 12);
    __destroy_new_array(array, nullptr);  // releases without touching the elements
    CHECK(true);
}

}  // namespace

int main() {
    messages();
    virtual_tables();
    copies_and_assignments();
    shared_message_strings();
    array_of_exceptions();
    null_and_empty_arrays();
    return harness_finish();
}
