// The classes derived from exception: each constructor runs its base's and
// then makes the object its own class; each destructor makes it its base's
// class again before the base's destructor runs.
#include "cxxrt/class_tables.h"
#include "cxxrt/framed.h"
#include "cxxrt/message_string.h"
#include <new>
#include <stdexcept>
#include <typeinfo>

#define BECOME(name) __vtable = table_pointer(class_table::name)

// Assignment and destruction, the same for every derived class but the two
// whose assignment does nothing.
#define ASSIGN_AND_DESTROY(name, base)                                    \
    FRAMED name &name::operator=(const name &other) {                     \
        KEEP_FRAME();                                                     \
        base::operator=(other);                                           \
        return *this;                                                     \
    }                                                                     \
    name::~name() { BECOME(base); }

// The constructors from a text, from a message string and from a copy.
#define TEXT_STRING_COPY(name, base)                                          \
    FRAMED name::name(const char *text) : base(text) {                        \
        KEEP_FRAME();                                                         \
        BECOME(name);                                                         \
    }                                                                         \
    FRAMED name::name(const __message_string &message) : base(message) {      \
        KEEP_FRAME();                                                         \
        BECOME(name);                                                         \
    }                                                                         \
    FRAMED name::name(const name &other) : base(other) {                      \
        KEEP_FRAME();                                                         \
        BECOME(name);                                                         \
    }                                                                         \
    ASSIGN_AND_DESTROY(name, base)

// bad_exception and bad_alloc: fixed texts, copies that ignore their source
// and assignments that do nothing.
FRAMED bad_exception::bad_exception() : exception("bad_exception") {
    KEEP_FRAME();
    BECOME(bad_exception);
}
FRAMED bad_exception::bad_exception(const bad_exception &) : exception("bad_exception") {
    KEEP_FRAME();
    BECOME(bad_exception);
}
bad_exception &bad_exception::operator=(const bad_exception &) { return *this; }
bad_exception::~bad_exception() { BECOME(exception); }
const char *bad_exception::what() const { return "bad_exception"; }

// bad_alloc is built when memory has run out: its message is made without
// the new handler and left out when there is no memory for it (what() is
// fixed anyway), so building one never recurses into operator new.
namespace {
void make_allocation_failure(exception &object) {
    object.__message = message::from_text_quietly("Allocation Failure");
    object.__owns_message = object.__message != nullptr;
    object.__vtable = table_pointer(class_table::bad_alloc);
}
}  // namespace
bad_alloc::bad_alloc() { make_allocation_failure(*this); }
bad_alloc::bad_alloc(const bad_alloc &) : exception() { make_allocation_failure(*this); }
bad_alloc &bad_alloc::operator=(const bad_alloc &) { return *this; }
bad_alloc::~bad_alloc() { BECOME(exception); }
const char *bad_alloc::what() const { return "Allocation Failure"; }

TEXT_STRING_COPY(bad_cast, exception)

// bad_typeid: an empty message string, so the flag is set and what() is "".
FRAMED bad_typeid::bad_typeid() : exception() {
    KEEP_FRAME();
    __message_string *empty = message::from_text("");
    __message = message::from_string(*empty, 0, message::kWholeLength);
    __owns_message = true;
    message::destroy(empty);
    BECOME(bad_typeid);
}
FRAMED bad_typeid::bad_typeid(const bad_typeid &other) : exception(other) {
    KEEP_FRAME();
    BECOME(bad_typeid);
}
ASSIGN_AND_DESTROY(bad_typeid, exception)

TEXT_STRING_COPY(logic_error, exception)
TEXT_STRING_COPY(domain_error, logic_error)
TEXT_STRING_COPY(invalid_argument, logic_error)
TEXT_STRING_COPY(length_error, logic_error)
TEXT_STRING_COPY(out_of_range, logic_error)
TEXT_STRING_COPY(runtime_error, exception)
runtime_error::runtime_error() : exception() { BECOME(runtime_error); }
TEXT_STRING_COPY(range_error, runtime_error)
TEXT_STRING_COPY(overflow_error, runtime_error)
