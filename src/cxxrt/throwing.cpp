/*
 * Raises the library's own standard exceptions. Each function builds the object in its own frame
 * and passes __throw three things: the object's address, the class's destructor, and a type string
 * that names the class and every base.
 */
#include "cxxrt/framed.h"
#include "cxxrt/class_tables.h"
#include "cxxrt/throwing.h"
#include <new>
#include <stdexcept>
#include <typeinfo>

FRAMED void throw_bad_alloc() {
    KEEP_FRAME();
    bad_alloc object;
    __throw("!bad_alloc!!exception!!", &object, class_destructor::bad_alloc);
}

FRAMED void throw_bad_exception() {
    KEEP_FRAME();
    bad_exception object;
    __throw("!bad_exception!!exception!!", &object, class_destructor::bad_exception);
}

FRAMED void throw_bad_cast() {
    KEEP_FRAME();
    bad_cast object("bad dynamic_cast");
    __throw("!bad_cast!!exception!!", &object, class_destructor::bad_cast);
}

FRAMED void throw_bad_typeid() {
    KEEP_FRAME();
    bad_typeid object;
    __throw("!bad_typeid!!exception!!", &object, class_destructor::bad_typeid);
}

FRAMED void throw_out_of_range() {
    KEEP_FRAME();
    out_of_range object("Out of range exception occurred");
    // Empty offset fields read as 0, so a catch of logic_error or exception matches with no
    // pointer adjustment.
    __throw("!out_of_range!!logic_error!!exception!!", &object, class_destructor::out_of_range);
}
