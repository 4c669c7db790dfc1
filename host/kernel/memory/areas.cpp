// The area calls of the gate.
#include "memory/areas.h"
#include "memory/addrspace.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/descriptors.h"
#include "records.h"
#include <status.h>

namespace kernel {
namespace {

// Host calls only the area code uses.
enum : long { nr_ftruncate64 = 194, nr_memfd_create = 356 };
enum : long { mfd_cloexec = 1 };

struct Area {
    int32_t id;  // 0: slot unused
    char name[32];
    uint32_t address, size, lock, protection;
    bool owns_mapping;  // made by create_area (so delete_area unmaps it)
    bool image_segment; // a segment of a loaded image: its rights are the loader's
    // Address space held from the area's start (at least its size), so that
    // it can grow in place, and the end of what the host keeps accessible
    // there (at least the size: pages the area gave back but kept).
    uint32_t reserved;
    uint32_t accessible_end;
    // Areas start as private memory. The first clone moves an area's pages
    // into a memory file that the area and all its clones map shared; this
    // is that file's host descriptor (-1 while the area is private).
    int32_t shared_fd;
};

constexpr int max_areas = 4096;
Area areas[max_areas];
// One past the highest slot ever used: slots are taken lowest first, so the
// tables' walks stop here instead of reading every slot.
int areas_end;

struct UsedAreas {
    Area *begin() const { return areas; }
    Area *end() const { return areas + __atomic_load_n(&areas_end, __ATOMIC_ACQUIRE); }
};
UsedAreas used_areas() { return {}; }
int32_t next_area_id = 1;
KERNEL_MUTEX(areas_lock);

// The area last found by id (under the lock): the heap resizes its area
// again and again.
int last_found_by_id;

Area *find_by_id(int32_t id) {
    if (id <= 0) return nullptr;
    if (areas[last_found_by_id].id == id) return &areas[last_found_by_id];
    for (auto &area : used_areas())
        if (area.id == id) {
            last_found_by_id = (int)(&area - areas);
            return &area;
        }
    return nullptr;
}

// The area last found by address: the heap asks about the same one again
// and again.
int last_found;

Area *find_containing(uint32_t address) {
    Area &hint = areas[last_found];
    if (hint.id && address - hint.address < hint.size) return &hint;
    for (auto &area : used_areas())
        if (area.id && address - area.address < area.size) {
            __atomic_store_n(&last_found, (int)(&area - areas), __ATOMIC_RELEASE);
            return &area;
        }
    return nullptr;
}

// An area is never executable: code comes only from images, whose rights
// the loader sets.
long host_protection(uint32_t protection) {
    long result = 0;
    if (protection & area_read) result |= host::prot_read;
    if (protection & area_write) result |= host::prot_read | host::prot_write;
    return result;
}

int32_t add_record(const char *name, uint32_t address, uint32_t size, uint32_t lock,
                   uint32_t protection, bool owns_mapping) {
    for (auto &area : areas) {
        if (area.id) continue;
        int slot = (int)(&area - areas);
        if (slot >= areas_end) __atomic_store_n(&areas_end, slot + 1, __ATOMIC_RELEASE);
        area.id = next_area_id++;
        copy_string(area.name, name ? name : "", sizeof area.name);
        area.address = address;
        area.size = size;
        area.lock = lock;
        area.protection = protection;
        area.owns_mapping = owns_mapping;
        area.image_segment = false;
        area.reserved = size;
        area.accessible_end = size;
        area.shared_fd = -1;
        return area.id;
    }
    return ERR_NO_MEMORY;
}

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

bool valid_size(uint32_t size) { return size && (size % page_size) == 0 && size <= user_high - user_low; }

bool fd_shared_elsewhere(const Area &self) {
    for (auto &area : used_areas())
        if (&area != &self && area.id && area.shared_fd == self.shared_fd) return true;
    return false;
}

uint32_t largest_sharing(int32_t fd) {
    uint32_t largest = 0;
    for (auto &area : used_areas())
        if (area.id && area.shared_fd == fd && area.size > largest) largest = area.size;
    return largest;
}

long set_file_size(int32_t fd, uint32_t size) { return host::call(nr_ftruncate64, fd, (long)size, 0); }

// Moves a private area's pages into a fresh memory file mapped shared at the
// same place, contents kept. Called with the areas lock held.
int32_t make_shared(Area &area) {
    if (area.shared_fd >= 0) return 0;
    // Descriptors of shared memory are among the kernel's own numbers.
    long fd = keep_for_kernel(host::call(nr_memfd_create, (long)"tessera area", mfd_cloexec));
    if (host::failed(fd)) return ERR_NO_MEMORY;
    bool readable = area.protection & (area_read | area_write);
    if (!readable) host::mprotect((void *)area.address, area.size, host::prot_read);
    bool copied = !host::failed(set_file_size((int32_t)fd, area.size));
    for (uint32_t done = 0; copied && done < area.size;) {
        long wrote = linux_call6(host::nr_pwrite64, fd, (long)(area.address + done), (long)(area.size - done),
                                 (long)done, 0, 0);
        if (host::failed(wrote) || wrote == 0) copied = false;
        else done += (uint32_t)wrote;
    }
    if (!readable) host::mprotect((void *)area.address, area.size, host_protection(area.protection));
    if (!copied) { host::close((int)fd); return ERR_NO_MEMORY; }
    void *mapped = host::mmap((void *)area.address, area.size, host_protection(area.protection),
                              host::map_shared | host::map_fixed, (int)fd, 0);
    if (host::failed((long)mapped)) { host::close((int)fd); return ERR_NO_MEMORY; }
    area.shared_fd = (int32_t)fd;
    return 0;
}

// Whether a placement rule and its address can be followed at all: the
// rule is exact, at or above the address, or anywhere, and an exact address
// starts a page.
bool placement_valid(uint32_t address, int32_t address_spec) {
    if (address_spec != exact_address && address_spec != base_address && address_spec != any_address) return false;
    return address_spec != exact_address || address % page_size == 0;
}

// An area's pages are made accessible in steps, ahead of its growth, and
// pages behind its end stay as they are, mapped, when it shrinks, so that
// growing again (a heap that gives back and takes again the same pages)
// changes no mapping: a mapping change costs far more than the memory it
// would give back. The step grows with the area (an eighth of its size, in
// whole smallest steps, up to the largest step), so that an area growing to
// many megabytes a few pages at a time changes its mapping a few dozen
// times, not once every 256 KiB; pages made accessible and never touched
// cost no memory. Only when more than the kept limit (or two steps, when
// that is more) lies behind the end do the pages past the next step go back
// to the host and become inaccessible again.
constexpr uint32_t access_step = 256 * 1024;
constexpr uint32_t largest_access_step = 8 * 1024 * 1024;
constexpr uint32_t kept_memory_limit = 2 * 1024 * 1024;
// Address space is held in steps too, a quarter of the area's size in whole
// megabytes, up to the largest step, so that an area growing a page at a
// time asks the host for room only now and then.
constexpr uint32_t reservation_step = 1024 * 1024;
constexpr uint32_t largest_reservation_step = 64 * 1024 * 1024;

// A step for an area of `size` bytes: `fraction` of it in whole `smallest`
// steps, at least one and at most `largest`.
uint32_t step_for(uint32_t size, uint32_t fraction, uint32_t smallest, uint32_t largest) {
    uint32_t step = size / fraction / smallest * smallest;
    if (step < smallest) return smallest;
    return step > largest ? largest : step;
}

uint32_t access_step_for(uint32_t size) { return step_for(size, 8, access_step, largest_access_step); }

// `size` rounded up to a multiple of `step`; `size` itself when that would
// wrap.
uint32_t round_up(uint32_t size, uint32_t step) {
    uint32_t rounded = (size + step - 1) / step * step;
    return rounded < size ? size : rounded;
}

long fresh_pages(uint32_t address, uint32_t size, long protection) {
    long flags = host::map_private | host::map_anonymous | host::map_fixed;
    if (protection == host::prot_none) flags |= host::map_noreserve;
    return (long)host::mmap((void *)address, size, protection, flags, -1, 0);
}

// Makes sure the area holds address space up to `size`.
bool hold(Area &area, uint32_t size) {
    if (size <= area.reserved) return true;
    uint32_t generous = round_up(size, step_for(size, 4, reservation_step, largest_reservation_step));
    if (generous > size && resize_range(area.address, area.reserved, generous)) {
        area.reserved = generous;
        return true;
    }
    if (!resize_range(area.address, area.reserved, size)) return false;
    area.reserved = size;
    return true;
}

// Pages behind the end are either kept ones (old contents) or held address
// space, made accessible here (zero when first touched), a step ahead of
// need, so that an area growing a few pages at a time changes its mapping
// only now and then; pages that are never touched cost no memory.
bool grow_private(Area &area, uint32_t new_size) {
    if (!hold(area, new_size)) return false;
    if (new_size > area.accessible_end) {
        uint32_t ahead = round_up(new_size, access_step_for(new_size));
        if (ahead > area.reserved) ahead = area.reserved;
        if (host::failed(host::mprotect((void *)(area.address + area.accessible_end), ahead - area.accessible_end,
                                        host_protection(area.protection))))
            return false;
        area.accessible_end = ahead;
    }
    area.size = new_size;
    return true;
}

bool shrink_private(Area &area, uint32_t new_size) {
    uint32_t step = access_step_for(new_size);
    uint32_t kept = 2 * step > kept_memory_limit ? 2 * step : kept_memory_limit;
    if (area.accessible_end - new_size > kept) {
        uint32_t kept_end = round_up(new_size, step);
        if (host::failed(fresh_pages(area.address + kept_end, area.accessible_end - kept_end, host::prot_none)))
            return false;
        area.accessible_end = kept_end;
    }
    area.size = new_size;
    return true;
}

// A shared area grows its file (never shrinks it: a clone may still map the
// end) and maps the new part of it; it gives back what it no longer maps.
bool grow_shared(Area &area, uint32_t new_size) {
    if (!hold(area, new_size)) return false;
    if (new_size > largest_sharing(area.shared_fd)) set_file_size(area.shared_fd, new_size);
    void *mapped = host::mmap((void *)(area.address + area.size), new_size - area.size,
                              host_protection(area.protection), host::map_shared | host::map_fixed,
                              area.shared_fd, (long)(area.size / page_size));
    if (host::failed((long)mapped)) return false;
    area.size = new_size;
    if (area.accessible_end < new_size) area.accessible_end = new_size;
    return true;
}

bool shrink_shared(Area &area, uint32_t new_size) {
    if (!resize_range(area.address, area.reserved, new_size)) return false;
    area.size = area.reserved = area.accessible_end = new_size;
    return true;
}

// Where a new area of `size` bytes goes, by its placement rule (checked
// with placement_valid).
uint32_t place(uint32_t *address, int32_t address_spec, uint32_t size) {
    switch (address_spec) {
    case exact_address:
        return reserve_range(*address, size, true);
    case base_address:
        return reserve_range(*address, size, false);
    case any_address:
        return reserve_range(any_area_floor, size, false);
    default:
        return 0;
    }
}

}  // namespace

int32_t register_area(const char *name, uint32_t address, uint32_t size, uint32_t protection) {
    MutexHolder holder(areas_lock);
    return add_record(name, address, page_ceiling(size), 0, protection, false);
}

int32_t register_image_area(const char *name, uint32_t address, uint32_t size, uint32_t protection) {
    MutexHolder holder(areas_lock);
    int32_t id = add_record(name, address, page_ceiling(size), 0, protection, false);
    if (id > 0) find_by_id(id)->image_segment = true;
    return id;
}

void forget_image_areas(uint32_t address, uint32_t size) {
    MutexHolder holder(areas_lock);
    for (auto &area : used_areas())
        if (area.id && area.image_segment && area.address - address < size) area.id = 0;
}

int32_t make_area(const char *name, uint32_t *address, int32_t address_spec, uint32_t size,
                  uint32_t lock, uint32_t protection) {
    if (!address || !valid_size(size)) return ERR_BAD_VALUE;
    if (!placement_valid(*address, address_spec)) return ERR_BAD_VALUE;
    uint32_t start = place(address, address_spec, size);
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

// The areas that share one memory file move together to a fresh file with
// the same contents: they go on sharing among themselves in the child, but
// no longer with the parent's.
namespace {
bool needs_private_copy(const Area &area) { return area.id && area.shared_fd >= 0 && !area.image_segment; }

Area *largest_of(int32_t fd) {
    Area *largest = nullptr;
    for (auto &area : used_areas())
        if (area.id && area.shared_fd == fd && (!largest || area.size > largest->size)) largest = &area;
    return largest;
}

long copy_of_memory_file(const Area &source) {
    long fd = keep_for_kernel(host::call(nr_memfd_create, (long)"tessera area", mfd_cloexec));
    if (host::failed(fd)) return fd;
    bool readable = source.protection & (area_read | area_write);
    if (!readable) host::mprotect((void *)source.address, source.size, host::prot_read);
    bool copied = !host::failed(set_file_size((int32_t)fd, source.size));
    for (uint32_t done = 0; copied && done < source.size;) {
        long wrote = linux_call6(host::nr_pwrite64, fd, (long)(source.address + done), (long)(source.size - done),
                                 (long)done, 0, 0);
        if (host::failed(wrote) || wrote == 0) copied = false;
        else done += (uint32_t)wrote;
    }
    if (!readable) host::mprotect((void *)source.address, source.size, host_protection(source.protection));
    if (!copied) { host::close((int)fd); return -12; }
    return fd;
}
}  // namespace

Mutex &area_table_mutex() { return areas_lock; }

bool shares_areas_with_clones() {
    for (auto &area : used_areas())
        if (needs_private_copy(area)) return true;
    return false;
}

void make_areas_private_after_fork() {
    for (auto &area : used_areas()) {
        if (!needs_private_copy(area)) continue;
        int32_t old_fd = area.shared_fd;
        long fd = copy_of_memory_file(*largest_of(old_fd));
        if (host::failed(fd)) continue;  // it stays shared with the parent
        for (auto &sharer : areas) {
            if (!sharer.id || sharer.shared_fd != old_fd) continue;
            host::mmap((void *)sharer.address, sharer.size, host_protection(sharer.protection),
                       host::map_shared | host::map_fixed, (int)fd, 0);
            sharer.shared_fd = (int32_t)fd;
        }
        host::close(old_fd);
    }
}

}  // namespace kernel

using namespace kernel;

extern "C" {

// The caller's name and address word are read (and the word proven
// writable) before anything is made, so a bad page leaves nothing behind.
int32_t kcall_create_area(const char *name, uint32_t *address, int32_t address_spec, uint32_t size,
                          uint32_t lock, uint32_t protection) {
    if (!address) return ERR_BAD_VALUE;
    char own_name[sizeof(Area::name)];
    copy_string(own_name, name ? name : "", sizeof own_name);
    uint32_t place = *address;
    *address = place;
    int32_t id = make_area(own_name, &place, address_spec, size, lock, protection);
    if (id >= 0) *address = place;
    return id;
}

int32_t kcall_delete_area(int32_t id) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    if (area->image_segment) return ERR_NOT_ALLOWED;
    if (area->owns_mapping) release_range(area->address, area->reserved);
    if (area->shared_fd >= 0 && !fd_shared_elsewhere(*area)) host::close(area->shared_fd);
    area->id = 0;
    return 0;
}

// A clone maps the same pages as its source (within the team): writes
// through either are seen through both. The placement rules are
// those of create_area; the clone's own place is never the source's.
int32_t kcall_clone_area(const char *name, uint32_t *user_address, int32_t address_spec, uint32_t protection,
                         int32_t source_id) {
    if (!user_address) return ERR_BAD_VALUE;
    char own_name[sizeof(Area::name)];
    copy_string(own_name, name ? name : "", sizeof own_name);
    uint32_t requested = *user_address;
    *user_address = requested;
    uint32_t *address = &requested;
    name = own_name;
    if (!placement_valid(*address, address_spec)) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    Area *source = find_by_id(source_id);
    if (!source) return ERR_BAD_VALUE;
    uint32_t size = source->size;
    uint32_t start = place(address, address_spec, size);
    if (!start) return ERR_NO_MEMORY;
    int32_t status = make_shared(*source);
    if (status < 0) { release_range(start, size); return status; }
    void *mapped = host::mmap((void *)start, size, host_protection(protection),
                              host::map_shared | host::map_fixed, source->shared_fd, 0);
    if (host::failed((long)mapped)) { release_range(start, size); return ERR_NO_MEMORY; }
    int32_t fd = source->shared_fd;
    int32_t id = add_record(name, start, size, source->lock, protection, true);
    if (id < 0) { release_range(start, size); return id; }
    find_by_id(id)->shared_fd = fd;
    *user_address = start;
    return id;
}

int32_t kcall_area_for(uint32_t address) {
    MutexHolder holder(areas_lock);
    Area *area = find_containing(address);
    return area ? area->id : ERR_BAD_VALUE;
}

int32_t kcall_find_area(const char *name) {
    if (!name) return ERR_BAD_VALUE;
    char wanted[64];
    copy_string(wanted, name, sizeof wanted);
    MutexHolder holder(areas_lock);
    for (auto &area : used_areas())
        if (area.id && compare_strings(area.name, wanted) == 0) return area.id;
    return ERR_NAME_NOT_FOUND;
}

int32_t kcall_resize_area(int32_t id, uint32_t new_size) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area || !area->owns_mapping || !valid_size(new_size)) return ERR_BAD_VALUE;
    if (new_size == area->size) return 0;
    bool done;
    if (area->shared_fd >= 0) done = new_size > area->size ? grow_shared(*area, new_size) : shrink_shared(*area, new_size);
    else done = new_size > area->size ? grow_private(*area, new_size) : shrink_private(*area, new_size);
    return done ? 0 : ERR_NO_MEMORY;
}

int32_t kcall__get_area_info(int32_t id, kernel_area_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    fill_info(*area, info);
    return 0;
}

int32_t kcall__get_next_area_info(int32_t team, int32_t *cookie, kernel_area_info *info, uint32_t size) {
    (void)team;
    if (!cookie || !info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(areas_lock);
    const Area *next = nullptr;
    for (auto &area : used_areas())
        if (area.id > *cookie && (!next || area.id < next->id)) next = &area;
    if (!next) return ERR_BAD_VALUE;
    fill_info(*next, info);
    *cookie = next->id;
    return 0;
}

int32_t kcall_set_area_protection(int32_t id, uint32_t protection) {
    MutexHolder holder(areas_lock);
    Area *area = find_by_id(id);
    if (!area) return ERR_BAD_VALUE;
    if (area->image_segment) return ERR_NOT_ALLOWED;
    // The pages kept behind the end follow, for the area may grow over them.
    if (host::failed(host::mprotect((void *)area->address, area->accessible_end, host_protection(protection))))
        return ERR_PERMISSION_DENIED;
    area->protection = protection;
    return 0;
}

// Tells the kernel that the contents of the whole pages in the range are no
// longer needed. Ranges under a megabyte stay as they are: the heap hands
// them out again soon, nothing needs them cleared, and pages dropped and
// touched again cost far more than the memory they give back for a while.
// Larger ranges go back to the host (they read back as zero), so the team's
// memory falls.
constexpr uint32_t small_release = KERNEL_FREE_MEMORY_KEPT_BYTES;

// Whether [start, end) lies in the area last found by address, read without
// the lock: a few pages need nothing done, only the answer, and the heap
// always asks about its own area.
static bool in_last_found(uint32_t start, uint32_t end) {
    const Area &hint = areas[__atomic_load_n(&last_found, __ATOMIC_ACQUIRE)];
    uint32_t base = __atomic_load_n(&hint.address, __ATOMIC_RELAXED);
    uint32_t size = __atomic_load_n(&hint.size, __ATOMIC_RELAXED);
    return __atomic_load_n(&hint.id, __ATOMIC_RELAXED) != 0 && start - base < size && end - base <= size;
}

int32_t kcall__kfree_memory_(uint32_t address, uint32_t size) {
    uint32_t start = page_ceiling(address);
    uint32_t end = page_floor(address + size);
    if (end <= start) return 0;
    if (end - start < small_release && in_last_found(start, end)) return 0;
    MutexHolder holder(areas_lock);
    Area *area = find_containing(start);
    if (!area || end > area->address + area->size) return ERR_BAD_VALUE;
    // Shared pages belong to the clones too: they keep their contents.
    if (area->shared_fd >= 0 || end - start < small_release) return 0;
    return host::failed(fresh_pages(start, end - start, host_protection(area->protection))) ? ERR_NO_MEMORY : 0;
}

}  // extern "C"
