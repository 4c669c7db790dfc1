// sbrk over the "heap" area: the break moves freely inside the area's last
// page, and the area is resized in place when the break crosses a page.
#include "memory/main_heap.h"
#include <native.h>

namespace {

constexpr uint32_t page_size = 4096;
constexpr uint32_t heap_area_request = 0x80001000u;

area_ident heap_area = -1;
uint32_t area_base;
uint32_t current_break;

uint32_t page_ceiling(uint32_t value) { return (value + page_size - 1) & ~(page_size - 1); }

}  // namespace

bool create_heap_area() {
    void *address = (void *)heap_area_request;
    area_ident area = create_area("heap", &address, BASE_ADDRESS, page_size, NO_LOCK, READ_AREA | WRITE_AREA);
    if (area < 0) return false;
    heap_area = area;
    area_base = (uint32_t)address;
    current_break = area_base;
    return true;
}

void refresh_heap_area() {
    if (heap_area >= 0) heap_area = area_for((void *)area_base);
}

extern "C" void *sbrk(ptrdiff_t increment) {
    uint32_t old_break = current_break;
    if (increment == 0) return (void *)old_break;
    if (heap_area < 0) return (void *)-1;
    uint32_t new_break = old_break + (uint32_t)increment;
    // The break stays inside [area base, 4 GB).
    if (increment > 0 ? new_break < old_break : (new_break > old_break || new_break < area_base))
        return (void *)-1;
    if (page_ceiling(new_break) != page_ceiling(old_break)) {
        // The area never shrinks below its first page.
        uint32_t size = page_ceiling(new_break) - area_base;
        if (size < page_size) size = page_size;
        if (resize_area(heap_area, size) < 0) return (void *)-1;
    }
    current_break = new_break;
    return (void *)old_break;
}
