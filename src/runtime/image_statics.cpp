#include "image_statics.h"
#include "kernel/records.h"

extern "C" {
// The image's constructor table (the linker script's), and the image's own
// copies of the area_for and _get_area_info stubs.
extern void (*const __constructor_table[])(void) __attribute__((visibility("hidden")));
int32_t __image_area_for(const void *address) __attribute__((visibility("hidden")));
int32_t __image_get_area_info(int32_t area, kernel_area_info *info, uint32_t size)
    __attribute__((visibility("hidden")));

// Handle of this image for the compiler's destructor registrations.
__attribute__((visibility("hidden"))) void *__dso_handle = &__dso_handle;
}

namespace image_statics {
namespace {

StaticDestructor *destructor_list;

// Records for the compiler's registrations, which bring no storage of their own.
constexpr int pool_size = 256;
StaticDestructor destructor_pool[pool_size];
int pool_used;

}  // namespace

void *register_static(void *object, void (*destructor)(void *), StaticDestructor *record) {
    record->next = destructor_list;
    record->destructor = destructor;
    record->object = object;
    destructor_list = record;
    return object;
}

void run_static_destructors() {
    while (StaticDestructor *record = destructor_list) {
        destructor_list = record->next;
        record->destructor(record->object);
    }
}

void run_constructor_table() {
    int32_t area = __image_area_for((const void *)&run_constructor_table);
    if (area < 0) return;
    kernel_area_info info;
    if (__image_get_area_info(area, &info, sizeof info) < 0) return;
    if (info.address > (uint32_t)__constructor_table) return;
    for (auto *entry = __constructor_table + 1; *entry; entry++) (*entry)();
}

}  // namespace image_statics

// The compiler registers each static object's destructor here.
extern "C" __attribute__((visibility("hidden"))) int __cxa_atexit(void (*destructor)(void *), void *object, void *) {
    using namespace image_statics;
    if (pool_used == pool_size) return -1;
    register_static(object, destructor, &destructor_pool[pool_used++]);
    return 0;
}
