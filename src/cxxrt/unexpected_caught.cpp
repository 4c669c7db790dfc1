// The catch block of __unexpected: the exception that unexpected() threw is
// rethrown when the violated specification allows it, replaced by a
// bad_exception when the specification lists bad_exception, and otherwise
// destroyed before the program terminates.
#include "cxxrt/framed.h"
#include "cxxrt/engine.h"
#include "cxxrt/throwing.h"

extern "C" __attribute__((visibility("hidden"))) FRAMED void __eh_unexpected_caught(eh::SpecificationRecord *violated,
                                                                                     eh::CatchRecord *caught) {
    KEEP_FRAME();
    if (eh::specification_allows(violated->action, caught->type)) __throw(nullptr, nullptr, nullptr);
    if (eh::specification_allows(violated->action, "!bad_exception!")) throw_bad_exception();
    if (caught->destructor) __eh_call_destructor((uint32_t)caught->destructor, (uint32_t)caught->object);
    eh::terminate_from_engine();
}

extern "C" __attribute__((visibility("hidden"))) void __eh_terminate() { eh::terminate_from_engine(); }
