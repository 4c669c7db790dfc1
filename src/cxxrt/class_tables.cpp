// The virtual tables, type_info records and base lists of the standard
// exception classes, and their two deleting destructors.
#include "cxxrt/class_tables.h"
#include "cxxrt/type_records.h"
#include <new>
#include <stdexcept>

// Base lists, the most basic class first, ended by a null type.
namespace {

// The base lists point at three of these records before the records are defined, so each record is
// declared first; the anonymous namespace keeps them internal to this file.
#define TYPE_RECORD(name, length) extern const type_info name##_type;
EXCEPTION_CLASSES(TYPE_RECORD)
#undef TYPE_RECORD

const PlainBaseEntry exception_child_bases[] = {{&exception_type, 0}, {nullptr, 0}};
// Each entry pairs a type with its offset in the complete object, always 0 here. find_base in
// dynamic_cast.cpp walks the derived class's list: casting a domain_error to logic_error finds
// exception (no match), then logic_error (match, offset 0), and returns the complete object's
// address.
const PlainBaseEntry logic_error_child_bases[] = {{&exception_type, 0}, {&logic_error_type, 0}, {nullptr, 0}};
const PlainBaseEntry runtime_error_child_bases[] = {{&exception_type, 0}, {&runtime_error_type, 0}, {nullptr, 0}};

// exception has no base list, so find_base fails at once, and a cast from it succeeds only to
// exception itself or with a null target.
const type_info exception_type = {"exception", nullptr};
const type_info bad_exception_type = {"bad_exception", exception_child_bases};
const type_info bad_alloc_type = {"bad_alloc", exception_child_bases};
const type_info bad_cast_type = {"bad_cast", exception_child_bases};
const type_info bad_typeid_type = {"bad_typeid", exception_child_bases};
const type_info logic_error_type = {"logic_error", exception_child_bases};
const type_info domain_error_type = {"domain_error", logic_error_child_bases};
const type_info invalid_argument_type = {"invalid_argument", logic_error_child_bases};
const type_info length_error_type = {"length_error", logic_error_child_bases};
const type_info out_of_range_type = {"out_of_range", logic_error_child_bases};
const type_info runtime_error_type = {"runtime_error", exception_child_bases};
const type_info range_error_type = {"range_error", runtime_error_child_bases};
const type_info overflow_error_type = {"overflow_error", runtime_error_child_bases};

}  // namespace

// The members as plain addresses for the tables.
#define MEMBER_ADDRESSES(name, length)                                                                      \
    void name##_array_deleting_destructor() asm("_ZN" #length #name "27__array_deleting_destructorEj");     \
    void name##_what_of_exception() asm("_ZNK9exception4whatEv");
// Plain functions declared under the members' mangled names let the members' addresses be stored
// as const void *. The number before each name is the name's length, as in 9 for exception and 27
// for __array_deleting_destructor, so a wrong length in EXCEPTION_CLASSES names a different
// symbol. Every class's what entry names one symbol, exception::what.
EXCEPTION_CLASSES(MEMBER_ADDRESSES)
#undef MEMBER_ADDRESSES
void bad_exception_own_what() asm("_ZNK13bad_exception4whatEv");
// Only these two classes have their own what; the other eleven tables take exception::what.
void bad_alloc_own_what() asm("_ZNK9bad_alloc4whatEv");

namespace class_table {
// Each table holds the type, offset 0 and the two slots. An object points at the first slot
// (table_pointer), which puts the type 8 bytes and the offset 4 bytes below, where dynamic_cast's
// table_header reads them.
#define DEFINE_TABLE(name, length, what)                                                                          \
    const ClassVirtualTable name = {&name##_type, 0, (const void *)name##_array_deleting_destructor, (const void *)what};
DEFINE_TABLE(exception, 9, exception_what_of_exception)
DEFINE_TABLE(bad_exception, 13, bad_exception_own_what)
DEFINE_TABLE(bad_alloc, 9, bad_alloc_own_what)
DEFINE_TABLE(bad_cast, 8, bad_cast_what_of_exception)
DEFINE_TABLE(bad_typeid, 10, bad_typeid_what_of_exception)
DEFINE_TABLE(logic_error, 11, logic_error_what_of_exception)
DEFINE_TABLE(domain_error, 12, domain_error_what_of_exception)
DEFINE_TABLE(invalid_argument, 16, invalid_argument_what_of_exception)
DEFINE_TABLE(length_error, 12, length_error_what_of_exception)
DEFINE_TABLE(out_of_range, 12, out_of_range_what_of_exception)
DEFINE_TABLE(runtime_error, 13, runtime_error_what_of_exception)
DEFINE_TABLE(range_error, 11, range_error_what_of_exception)
DEFINE_TABLE(overflow_error, 14, overflow_error_what_of_exception)
#undef DEFINE_TABLE
}  // namespace class_table

// The deleting destructors: the array form (in the virtual table) handles
// arrays made by __construct_new_array when flag bit 1 is set; otherwise
// both destroy the object and, with bit 0, release its memory.
namespace {
constexpr unsigned kReleaseMemory = 1;
constexpr unsigned kArray = 2;
}  // namespace

// flags 1 destroys the object and frees its memory, and 0 destroys it only. A value of 2 or 3 goes
// to __destroy_new_array with the complete-object destructor's address, and bit 0 is not tested on
// that path.
#define DELETING_DESTRUCTORS(name, length)                                   \
    void *name::__deleting_destructor(unsigned flags) {                     \
        this->~name();                                                       \
        if (flags & kReleaseMemory) operator delete(this);                  \
        return this;                                                         \
    }                                                                        \
    void *name::__array_deleting_destructor(unsigned flags) {               \
        if (flags & kArray) {                                                \
            __destroy_new_array(this, (void *)class_destructor::name);       \
            return this;                                                     \
        }                                                                    \
        return __deleting_destructor(flags);                                \
    }
// This defines both destructors for each of the thirteen classes in EXCEPTION_CLASSES.
EXCEPTION_CLASSES(DELETING_DESTRUCTORS)
