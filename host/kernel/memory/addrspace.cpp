/*
 * Keeps a table of reserved address ranges inside [user_low, user_high), guarded by one mutex, and
 * claims each new range from the host as inaccessible, unreserved memory before recording it.
 * reserve_range searches upward from a floor, skipping recorded ranges and places the host already
 * uses. release_range and resize_range find a range only by its exact start. note_occupied records
 * what the host mapped on its own so that searches avoid it.
 */
#include "memory/addrspace.h"
#include "core/linux.h"
#include "core/support.h"

namespace kernel {
namespace {

struct Range { uint32_t start, end; };  // end exclusive

constexpr int max_ranges = 4096;
// insert keeps this ordered by start, but overlapping and find_start still scan every entry.
Range ranges[max_ranges];  // sorted by start
int range_count;
KERNEL_MUTEX(ranges_lock);

int overlapping(uint32_t start, uint32_t end) {
    for (int i = 0; i < range_count; i++)
        if (ranges[i].start < end && start < ranges[i].end) return i;
    return -1;
}

bool insert(uint32_t start, uint32_t end) {
    // A full table refuses the entry; reserve_range then gives the claimed space back.
    if (range_count == max_ranges) return false;
    int position = 0;
    while (position < range_count && ranges[position].start < start) position++;
    memmove(&ranges[position + 1], &ranges[position], (range_count - position) * sizeof(Range));
    ranges[position] = {start, end};
    range_count++;
    return true;
}

int find_start(uint32_t start) {
    for (int i = 0; i < range_count; i++)
        if (ranges[i].start == start) return i;
    return -1;
}

// Asks the host for exactly [start, start + size); false if something of the
// host's own (the emulator, the vdso) is already there.
bool claim_from_host(uint32_t start, uint32_t size) {
    // Without map_fixed the address is only a hint, so the host may place the mapping elsewhere; a
    // misplaced result is unmapped and counts as a failure.
    void *result = host::mmap((void *)start, size, host::prot_none,
                               host::map_private | host::map_anonymous | host::map_noreserve, -1, 0);
    if (host::failed((long)result)) return false;
    if ((uint32_t)result == start) return true;
    host::munmap(result, size);
    return false;
}

}  // namespace

uint32_t reserve_range(uint32_t address, uint32_t size, bool exact) {
    MutexHolder holder(ranges_lock);
    size = page_ceiling(size);
    uint32_t candidate = address < user_low ? user_low : page_ceiling(address);
    // Comparing against user_high - size keeps candidate + size from wrapping. A size that rounds
    // to 0 reserves nothing.
    while (size && candidate >= user_low && candidate <= user_high - size) {
        int conflict = overlapping(candidate, candidate + size);
        if (conflict < 0) {
            if (claim_from_host(candidate, size)) {
                if (!insert(candidate, candidate + size)) { host::munmap((void *)candidate, size); return 0; }
                return candidate;
            }
            if (exact) return 0;
            // The size of the host's mapping is unknown, so the search steps 16 pages past it.
            candidate += 16 * page_size;  // skip past what the host keeps there
            continue;
        }
        if (exact) return 0;
        candidate = ranges[conflict].end;
    }
    return 0;
}

void release_range(uint32_t address, uint32_t size) {
    MutexHolder holder(ranges_lock);
    int index = find_start(address);
    if (index < 0) return;
    host::munmap((void *)address, page_ceiling(size));
    memmove(&ranges[index], &ranges[index + 1], (range_count - index - 1) * sizeof(Range));
    range_count--;
}

bool resize_range(uint32_t address, uint32_t old_size, uint32_t new_size) {
    MutexHolder holder(ranges_lock);
    int index = find_start(address);
    if (index < 0) return false;
    uint32_t old_end = address + page_ceiling(old_size);
    uint32_t new_end = address + page_ceiling(new_size);
    // new_end < address catches a new end that wraps past the top of the address space.
    if (new_end < address || new_end > user_high) return false;
    if (new_end > old_end) {
        int conflict = overlapping(old_end, new_end);
        if ((conflict >= 0 && conflict != index) || !claim_from_host(old_end, new_end - old_end)) return false;
    } else if (new_end < old_end) {
        host::munmap((void *)new_end, old_end - new_end);
    }
    ranges[index].end = new_end;
    return true;
}

void note_occupied(uint32_t address, uint32_t size) {
    MutexHolder holder(ranges_lock);
    // Rounds outward to whole pages.
    insert(page_floor(address), page_ceiling(address + size));
}

bool range_is_free(uint32_t address, uint32_t size) {
    MutexHolder holder(ranges_lock);
    return overlapping(address, address + size) < 0;
}

}  // namespace kernel
