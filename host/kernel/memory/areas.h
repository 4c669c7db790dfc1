// Areas: named, page-aligned mappings of the team with ids and protection.
#pragma once
#include <stdint.h>

namespace kernel {

enum AreaAddressSpec { any_address = 0, exact_address = 1, base_address = 2, clone_address = 3 };
enum AreaProtection : uint32_t { area_read = 1, area_write = 2 };

// Lower bounds of the kernel's own placements inside the team's range.
constexpr uint32_t any_area_floor = 0xA0000000u;
constexpr uint32_t library_floor = 0xC0000000u;
constexpr uint32_t stack_floor = 0xE0000000u;

// Records memory that is already mapped (an image, a stack) as an area.
int32_t register_area(const char *name, uint32_t address, uint32_t size, uint32_t protection);
// Records a segment of a loaded image; its rights stay the loader's
// (delete_area and set_area_protection refuse it).
int32_t register_image_area(const char *name, uint32_t address, uint32_t size, uint32_t protection);
// Drops the records of the image segments inside [address, address + size).
void forget_image_areas(uint32_t address, uint32_t size);
// A forked child's areas are its own: those shared with clones (in the
// parent or elsewhere) become private copies of their contents.
void make_areas_private_after_fork();
// Whether make_areas_private_after_fork would have any area to copy.
bool shares_areas_with_clones();
// The lock of the area table (held across a fork).
class Mutex;
Mutex &area_table_mutex();
// Makes and maps a new area; returns its id or a status code.
int32_t make_area(const char *name, uint32_t *address, int32_t address_spec, uint32_t size,
                  uint32_t lock, uint32_t protection);

}  // namespace kernel
