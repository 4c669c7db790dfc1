// The exceptions that the library throws itself. Each builds the object in
// its own frame and hands it to __throw with the class's type string.
#pragma once
#include <exception>

[[noreturn]] void throw_bad_alloc();
[[noreturn]] void throw_bad_exception();
[[noreturn]] void throw_bad_cast();
[[noreturn]] void throw_bad_typeid();
[[noreturn]] void throw_out_of_range();
