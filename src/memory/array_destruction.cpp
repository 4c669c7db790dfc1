// Destroying arrays of class objects, from the last element to the first.
// A destructor's exception passes through (framed functions).
#include "cxxrt/framed.h"
#include <new>
#include <stdint.h>

namespace {

constexpr size_t kCookieSize = 8;

struct ArrayCookie {
    uint32_t element_size;
    uint32_t count;
};
static_assert(sizeof(ArrayCookie) == kCookieSize);

using Destructor = void(__attribute__((thiscall)) *)(void *object);

FRAMED_PART void destroy_backwards(void *array, void *destructor, size_t element_size, size_t count) {
    char *element = (char *)array + count * element_size;
    while (count > 0) {
        element -= element_size;
        ((Destructor)destructor)(element);
        count--;
    }
}

}  // namespace

extern "C" {

FRAMED void __destroy_arr(void *array, void *destructor, size_t element_size, size_t count) {
    KEEP_FRAME();
    destroy_backwards(array, destructor, element_size, count);
}

FRAMED void __destroy_new_array(void *array, void *destructor) {
    KEEP_FRAME();
    if (!array) return;
    auto *cookie = (ArrayCookie *)((char *)array - kCookieSize);
    if (destructor) destroy_backwards(array, destructor, cookie->element_size, cookie->count);
    operator delete(cookie);
}

}  // extern "C"
