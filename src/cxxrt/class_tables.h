// The standard exception classes' records: their virtual tables (exported
// as data under the names our compiler gives virtual tables), their
// type_info records and base lists, and their destructors as plain
// addresses for __throw and the array helpers.
#pragma once
#include <exception>
#include <stdint.h>
#include <typeinfo>

// The class list: name and the length of the name (for the mangled names).
#define EXCEPTION_CLASSES(X) \
    X(exception, 9)          \
    X(bad_exception, 13)     \
    X(bad_alloc, 9)          \
    X(bad_cast, 8)           \
    X(bad_typeid, 10)        \
    X(logic_error, 11)       \
    X(domain_error, 12)      \
    X(invalid_argument, 16)  \
    X(length_error, 12)      \
    X(out_of_range, 12)      \
    X(runtime_error, 13)     \
    X(range_error, 11)       \
    X(overflow_error, 14)

// A virtual table: the header below the table pointer, then the slots.
struct ClassVirtualTable {
    const type_info *type;
    int32_t offset_to_complete_object;
    const void *array_deleting_destructor;
    const void *what;
};
static_assert(sizeof(ClassVirtualTable) == 16);

inline const void *const *table_pointer(const ClassVirtualTable &table) {
    return &table.array_deleting_destructor;
}

namespace class_destructor {
#define DECLARE_DESTRUCTOR(name, length) void name() asm("_ZN" #length #name "D1Ev");
EXCEPTION_CLASSES(DECLARE_DESTRUCTOR)
#undef DECLARE_DESTRUCTOR
}  // namespace class_destructor

namespace class_table {
#define DECLARE_TABLE(name, length) extern const ClassVirtualTable name asm("_ZTV" #length #name);
EXCEPTION_CLASSES(DECLARE_TABLE)
#undef DECLARE_TABLE
}  // namespace class_table
