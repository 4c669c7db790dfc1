/*
 * Keeps up to 256 open listings in a fixed table guarded by one mutex. open and rewind run the
 * caller's Fill outside the lock into a ScopedBuffer, then lock and swap it into the slot, so a
 * slow fill never holds the table. Each descriptor combines a slot with that slot's generation,
 * which open bumps, so find refuses descriptors of closed or reused slots and those of another
 * kind.
 */
#include "attributes/listings.h"
#include "core/support.h"
#include <status.h>

namespace listings {

namespace {

constexpr int table_capacity = 256;

struct Listing {
    bool used;
    Kind kind;
    uint32_t generation;
    Source source;
    attributes::Buffer entries;
    size_t next;
};

KERNEL_MUTEX(table_lock);
Listing table[table_capacity];

// Slot 3 at generation 1 gives 1*256+3+1 = 260; after a close and a reopen, generation 2 gives 516
// and 260 no longer matches. The modulus keeps the product within int32.
int32_t descriptor_of(int slot) { return (int32_t)((table[slot].generation % 0x7FFFFF) * table_capacity + slot + 1); }

Listing *find(int32_t descriptor, Kind kind) {
    if (descriptor <= 0) return nullptr;
    int slot = (descriptor - 1) % table_capacity;
    Listing &listing = table[slot];
    if (!listing.used || listing.kind != kind || descriptor_of(slot) != descriptor) return nullptr;
    return &listing;
}

}  // namespace

bool add_entry(attributes::Buffer &entries, const char *name, const kernel::EntryFacts &facts) {
    size_t length = kernel::entry_record_length(strlen(name));
    if (!entries.reserve(entries.length() + length)) return false;
    kernel::write_entry(name, facts, entries.data() + entries.length());
    entries.set_length(entries.length() + length);
    return true;
}

int32_t open(Kind kind, const Source &source, Fill fill) {
    // Listing may take long (a query walks a volume): done before the
    // table is locked, published after.
    attributes::ScopedBuffer entries;
    int32_t status = fill(source, entries);
    if (status < 0) return status;
    kernel::MutexHolder holder(table_lock);
    int slot = 0;
    while (slot < table_capacity && table[slot].used) slot++;
    // On a full table the ScopedBuffer frees the fresh entries on return.
    if (slot == table_capacity) return ERR_NO_MORE_FDS;
    Listing &listing = table[slot];
    listing.source = source;
    // The slot's old buffer, already released by close, ends up in the ScopedBuffer.
    listing.entries.swap(entries);
    listing.next = 0;
    listing.kind = kind;
    listing.generation++;
    listing.used = true;
    return descriptor_of(slot);
}

int32_t read(int32_t descriptor, Kind kind, uint8_t *buffer, size_t size, int32_t count) {
    if (!buffer) return ERR_BAD_ADDRESS;
    if (count < 1) return ERR_BAD_VALUE;
    kernel::MutexHolder holder(table_lock);
    Listing *listing = find(descriptor, kind);
    if (!listing) return ERR_FILE_ERROR;
    int32_t stored = 0;
    size_t used = 0;
    while (stored < count && listing->next < listing->entries.length()) {
        const auto *entry = (const kernel_dirent *)(listing->entries.data() + listing->next);
        // Records are never split: the first one that does not fit ends the read, or fails it with
        // ERR_BAD_VALUE when not even one fits.
        if (used + entry->d_reclen > size) {
            if (stored == 0) return ERR_BAD_VALUE;
            break;
        }
        memcpy(buffer + used, entry, entry->d_reclen);
        used += entry->d_reclen;
        listing->next += entry->d_reclen;
        stored++;
    }
    return stored;
}

int32_t rewind(int32_t descriptor, Kind kind, Fill fill) {
    Source source;
    {
        kernel::MutexHolder holder(table_lock);
        Listing *listing = find(descriptor, kind);
        if (!listing) return ERR_FILE_ERROR;
        source = listing->source;
    }
    attributes::ScopedBuffer entries;
    int32_t status = fill(source, entries);
    if (status < 0) return status;
    kernel::MutexHolder holder(table_lock);
    // Looked up again because the lock was dropped during the fill; on success the swap hands the
    // old entries to the ScopedBuffer, which frees them.
    Listing *listing = find(descriptor, kind);
    if (!listing) return ERR_FILE_ERROR;  // closed meanwhile
    listing->entries.swap(entries);
    listing->next = 0;
    return 0;
}

int32_t close(int32_t descriptor, Kind kind) {
    kernel::MutexHolder holder(table_lock);
    Listing *listing = find(descriptor, kind);
    if (!listing) return ERR_FILE_ERROR;
    listing->used = false;
    listing->entries.release();
    return 0;
}

}  // namespace listings
