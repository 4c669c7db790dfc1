// Memory for thrown objects. The runtime keeps its record of an exception
// (the ABI's header, ending in the unwinder's 16-byte aligned record) just
// before the thrown object; a dependent exception (a rethrown exception
// pointer) is such a record alone. Blocks come from the heap, aligned to 16
// bytes; small ones are kept on a short list when freed and handed out
// again, so a program that throws often does not build and take apart a
// heap block for every throw. When the heap has nothing left (throwing
// bad_alloc, say), a small block comes from a reserve in the image.
//
// Every image that carries the runtime has its own blocks; an exception is
// always freed by the image that threw it (through the cleanup routine in
// its record), so blocks never change hands.
#include "lock.h"
#include <malloc.h>
#include <string.h>
#include <unwind.h>

namespace std {
[[noreturn]] void terminate() noexcept;
}

namespace {

// The runtime's record: eleven words, a reference count before them, the
// unwinder's record after. Room is left at the start of every block for
// the word that says where the block came from.
constexpr size_t record_estimate = 12 * sizeof(void *) + sizeof(_Unwind_Exception);
constexpr size_t alignment = 16;
constexpr size_t header_size = 128;
static_assert(header_size % alignment == 0);
static_assert(record_estimate + alignment <= header_size);

// Blocks of header plus objects of up to 128 bytes are kept for reuse.
constexpr size_t small_block = 256;
constexpr int kept_limit = 8;
constexpr int reserve_count = 16;

enum Origin : uint32_t { from_heap = 0x48656170, kept_size = 0x4B657074, from_reserve = 0x52657376 };

struct alignas(alignment) ReserveBlock {
    unsigned char bytes[small_block];
};

cxxsupport::Lock blocks_lock;
void *kept[kept_limit];
int kept_count;
ReserveBlock reserve[reserve_count];
bool reserve_used[reserve_count];

void *take_kept() {
    cxxsupport::Holder holder(blocks_lock);
    return kept_count ? kept[--kept_count] : nullptr;
}

void *take_reserve() {
    cxxsupport::Holder holder(blocks_lock);
    for (int i = 0; i < reserve_count; i++) {
        if (reserve_used[i]) continue;
        reserve_used[i] = true;
        return reserve[i].bytes;
    }
    return nullptr;
}

// A zero-filled block of at least `size` bytes, marked with its origin.
void *allocate_block(size_t size) {
    bool small = size <= small_block;
    void *block = small ? take_kept() : nullptr;
    Origin origin = kept_size;
    if (!block) {
        block = memalign(alignment, small ? small_block : size);
        origin = small ? kept_size : from_heap;
    }
    if (!block && small) {
        block = take_reserve();
        origin = from_reserve;
    }
    if (!block) std::terminate();
    memset(block, 0, small ? small_block : size);
    *(Origin *)block = origin;
    return block;
}

void free_block(void *block) {
    Origin origin = *(Origin *)block;
    if (origin == from_reserve) {
        cxxsupport::Holder holder(blocks_lock);
        reserve_used[((ReserveBlock *)block) - reserve] = false;
        return;
    }
    if (origin == kept_size) {
        cxxsupport::Holder holder(blocks_lock);
        if (kept_count < kept_limit) {
            kept[kept_count++] = block;
            return;
        }
    }
    free(block);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void *__cxa_allocate_exception(size_t object_size) {
    if (object_size > (size_t)-1 - header_size) std::terminate();
    return (unsigned char *)allocate_block(header_size + object_size) + header_size;
}

__attribute__((visibility("default"))) void __cxa_free_exception(void *object) {
    free_block((unsigned char *)object - header_size);
}

// A dependent exception's record begins `header_size` bytes into its block.
__attribute__((visibility("default"))) void *__cxa_allocate_dependent_exception() {
    return (unsigned char *)allocate_block(header_size * 2) + header_size;
}

__attribute__((visibility("default"))) void __cxa_free_dependent_exception(void *record) {
    free_block((unsigned char *)record - header_size);
}

}
