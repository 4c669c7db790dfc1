// What every image does with its static objects: runs its constructor table
// and keeps a list of static destructors, newest first. The library and the
// image start-up code of programs and add-ons share this code; each image
// carries its own copy, with its own table and list.
#pragma once
#include <stdint.h>

namespace image_statics {

// 12 bytes of static storage per registered object.
struct StaticDestructor {
    StaticDestructor *next;
    void (*destructor)(void *object);
    void *object;
};
static_assert(sizeof(StaticDestructor) == 12);

// Fills `record` and makes it the head of the list; returns the object.
void *register_static(void *object, void (*destructor)(void *), StaticDestructor *record);
// Runs and empties the list, newest first.
void run_static_destructors();
// Calls the image's constructors if its table lies in the image's own area.
void run_constructor_table();

}  // namespace image_statics
