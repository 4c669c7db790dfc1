// The area calls of the gate.
#include "areas.h"
#include "addrspace.h"
#include "linux.h"
#include "support.h"
#include "../../src/kernel/records.h"
#include <status.h>

namespace kernel {
namespace {

// A slot is free while id is 0; add_record fills free slots in table order.
struct Area {
    int32_t id;  // 0: slot unused
    char name[32];
    uint32_t address, size, lock, protection;
    bool owns_mapping;  // made by create_area (so delete_area unmaps it)
};

constexpr int max_areas = 4096;
Area areas[max_areas];
// Ids only grow, so a deleted area's id is not reused, and 0 stays free to mark unused slots.
int32_t next_area_id = 1;
Mutex areas_lock;

// Ids of 0 or below are refused first, since 0 would match a free slot.
Area *find_by_id(int32_t id) {
    if (id <= 0) return nullptr;
    for (auto &area : areas)
        if (area.id == id) return &area;
    return nullptr;
}

// Unsigned subtraction checks both bounds at once: for an area at 0x10000 of size 0x2000, 0x11000
// gives 0x1000 and matches, while 0xF000 wraps to 0xFFFFF000 and does not.
Area *find_containing(uint32_t address) {
    for (auto &area : areas)
        if (area.id && address - area.address < area.size) return &area;
    return nullptr;
}

// Readable also means executable, and writable also means readable; neither flag gives no access.
long host_protection(uint32_t protection) {
    long result = 0;
    if (protection & area_read) result |= host::prot_read | host::prot_exec;
    if (protection & area_write) result |= host::prot_read | host::prot_write;
    return result;
}

// The caller holds areas_lock. A null name is stored as empty; with all 4096 slots in use the call
// fails with ERR_NO_MEMORY.
int32_t add_record(const char *name, uint32_t address, uint32_t size, uint32_t lock,
                   uint32_t protection, bool owns_mapping) {
    for (auto &area : areas) {
        if (area.id) continue;
        area.id = next_area_id++;
        copy_string(area.name, name ? name : "", sizeof area.name);
        area.address = address;
        area.size = size;
        area.lock = lock;
        area.protection = protection;
        area.owns_mapping = owns_mapping;
        return area.id;
    }
    return ERR_NO_MEMORY;
}

// Zeroing first leaves unset fields at 0; ram_size always equals size, and team is the host
// process id.
void fill_info(const Area &area, kernel_area_info *info) {
    memset(info, 0, sizeof *info);
    info->area = area.id;
    copy_string(info->name, area.name, sizeof info->name);
    info->size = area.size;
    info->lock = area.lock;
    info->protection = area.protection;
    info->team = (int32_t)host::getpid();
    info->ram_size = area.size;
    info->address = area.address;
}

// With 0x1000-byte pages, 0x2000 passes while 0x1800 and 0 fail.
bool valid_size(uint32_t size) { return size && (size % page_size) == 0 && size <= user_high - user_low; }

}  // namespace

// The range is already mapped elsewhere: owns_mapping is false, so delete_area leaves its memory
// alone and resize refuses it.
int32_t register_area(const char *name, uint32_t address, uint32_t size, uint32_t protection) {
    MutexHolder holder(areas_lock);
    return add_record(name, address, page_ceiling(size), 0, protection, false);
}

// The range is reserved before the fixed mapping is made and given back if the mapping or the
// record fails; the caller's address is written only on success.
int32_t make_area(const char *name, uint32_t *address, int32_t spec, uint32_t size,
                  uint32_t lock, uint32_t protection) {
    if (!address || !valid_size(size)) return ERR_BAD_VALUE;
    uint32_t start;
    switch (spec) {
    case exact_address:
        // Only this case checks alignment; a base address goes to reserve_range as given.
        if (*address % page_size) return ERR_BAD_VALUE;
        start = reserve_range(*address, size, true);
        break;
    case base_address:
        start = reserve_range(*address, size, false);
        break;
    case any_address:
        start = reserve_range(any_area_floor, size, false);
        break;
    default:
        return ERR_BAD_VALUE;
    }
    if (!start) return ERR_NO_MEMORY;
    void *mapped = host::mmap((void *)start, size, host_protection(protection),
                               host::map_private | host::map_anonymous | host::map_fixed, -1, 0);
    if (host::failed((long)mapped)) { release_range(start, size); return ERR_NO_MEMORY; }
    MutexHolder holder(areas_lock);
    int32_t id = add_record(name, start, size, lock, protection, true);
    if (id < 0) { release_range(start, size); return id; }
    *address = start;
    return id;
}

}  // namespace kernel

using namespace kernel;

extern "C" {

int32_t kcall_create_area(const char *name, uint32_t *address, int32_t spec, uint32_t size,
                          uint32_t lock, uint32_t protection) {
    return make_area(name, address, spec, size, lock, protection);
}

// Only created areas release their range; zeroing the id frees the slot.
int32_t kcall_delete_area(int32_t id) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    if (area->owns_mapping) release_range(area->address, area->size);
    area->id = 0;
    return 0;
}

int32_t kcall_area_for(uint32_t address) {
    MutexHolder holder(areas_lock);
    Area *area = find_containing(address);
    return area ? area->id : ERR_BAD_VALUE;
}

// Matches the stored, possibly shortened name; the first match in table order wins, not the lowest
// id.
int32_t kcall_find_area(const char *name) {
    if (!name) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    for (auto &area : areas)
        if (area.id && compare_strings(area.name, name) == 0) return area.id;
    return ERR_NAME_NOT_FOUND;
}

// The reservation changes first, and growth then maps the new tail, so going from 0x3000 to 0x5000
// maps 0x2000 bytes at address + 0x3000. Shrinking relies on resize_range alone.
int32_t kcall_resize_area(int32_t id, uint32_t new_size) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area || !area->owns_mapping || !valid_size(new_size)) return ERR_BAD_VALUE;
    if (new_size == area->size) return 0;
    if (!resize_range(area->address, area->size, new_size)) return ERR_NO_MEMORY;
    if (new_size > area->size) {
        void *mapped = host::mmap((void *)(area->address + area->size), new_size - area->size,
                                   host_protection(area->protection),
                                   host::map_private | host::map_anonymous | host::map_fixed, -1, 0);
        if (host::failed((long)mapped)) {
            // Returns the reservation to the old size when the tail cannot be mapped.
            resize_range(area->address, new_size, area->size);
            return ERR_NO_MEMORY;
        }
    }
    area->size = new_size;
    return 0;
}

int32_t kcall__get_area_info(int32_t id, kernel_area_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    fill_info(*area, info);
    return 0;
}

// The cookie holds the last id returned, and the smallest id above it comes next: with ids 3, 7
// and 5 and cookie 3, the call returns 5. team is ignored.
int32_t kcall__get_next_area_info(int32_t team, int32_t *cookie, kernel_area_info *info, uint32_t size) {
    (void)team;
    if (!cookie || !info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    const Area *next = nullptr;
    for (auto &area : areas)
        if (area.id > *cookie && (!next || area.id < next->id)) next = &area;
    if (!next) return ERR_BAD_VALUE;
    fill_info(*next, info);
    *cookie = next->id;
    return 0;
}

// The stored protection changes only after the host accepts it.
int32_t kcall_set_area_protection(int32_t id, uint32_t protection) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    if (host::failed(host::mprotect((void *)area->address, area->size, host_protection(protection))))
        return ERR_PERMISSION_DENIED;
    area->protection = protection;
    return 0;
}

// Drops the contents of whole pages in the range: they read back as zero.
int32_t kcall__kfree_memory_(uint32_t address, uint32_t size) {
    // Partial end pages are kept: address 0x1800 and size 0x3000 with 0x1000-byte pages give start
    // 0x2000 and end 0x4000.
    uint32_t start = page_ceiling(address);
    uint32_t end = page_floor(address + size);
    if (end <= start) return 0;
    MutexHolder holder(areas_lock);
    Area *area = find_containing(start);
    if (!area || end > area->address + area->size) return ERR_BAD_VALUE;
    // Fresh anonymous pages mapped over the range replace its contents.
    void *mapped = host::mmap((void *)start, end - start, host_protection(area->protection),
                               host::map_private | host::map_anonymous | host::map_fixed, -1, 0);
    return host::failed((long)mapped) ? ERR_NO_MEMORY : 0;
}

}  // extern "C"
