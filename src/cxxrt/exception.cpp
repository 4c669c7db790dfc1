// The base class of the standard exceptions: an optional message string and
// the flag that says the object owns it.
#include "cxxrt/class_tables.h"
#include "cxxrt/framed.h"
#include "cxxrt/message_string.h"
#include <new>

namespace {

// A copy takes its own message from the text that the source's virtual
// what() gives, never the source's message object.
FRAMED_PART __message_string *copy_message(const exception &source) {
    return source.__owns_message ? message::from_text(__what(source)) : nullptr;
}

void release_message(exception &object) {
    if (object.__owns_message && object.__message) message::destroy(object.__message);
    object.__message = nullptr;
}

}  // namespace

exception::exception() : __message(nullptr), __owns_message(false), __vtable(table_pointer(class_table::exception)) {}

FRAMED exception::exception(const char *text) {
    KEEP_FRAME();
    __vtable = table_pointer(class_table::exception);
    __owns_message = false;
    __message = message::from_text(text);
    __owns_message = true;
}

FRAMED exception::exception(const __message_string &source) {
    KEEP_FRAME();
    __vtable = table_pointer(class_table::exception);
    __owns_message = false;
    __message = message::from_string(source, 0, message::kWholeLength);
    __owns_message = true;
}

FRAMED exception::exception(const exception &other) {
    KEEP_FRAME();
    __vtable = table_pointer(class_table::exception);
    __owns_message = false;
    __message = copy_message(other);
    __owns_message = other.__owns_message;
}

FRAMED exception &exception::operator=(const exception &other) {
    KEEP_FRAME();
    if (&other == this) return *this;
    release_message(*this);
    __owns_message = false;
    __message = copy_message(other);
    __owns_message = other.__owns_message;
    return *this;
}

exception::~exception() { release_message(*this); }

FRAMED const char *exception::what() const {
    KEEP_FRAME();
    if (__owns_message && __message && message::length(__message) != 0) return message::text(__message);
    return "";
}
