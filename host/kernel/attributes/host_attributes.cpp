/*
 * Gives the attribute code growable buffers made of pages taken straight from the host with mmap,
 * plus two helpers: one reads the host path behind a descriptor through /proc, the other copies a
 * caller's NUL-terminated name into a bounded kernel array. A Buffer grows only through reserve,
 * which moves the bytes into a fresh mapping, so pointers into data() go stale after any growth.
 */
#include "attributes/host_attributes.h"
#include "core/errors.h"
#include "core/support.h"
#include "files/paths.h"
#include <status.h>

namespace attributes {

namespace {
constexpr size_t page_size = 4096;
// Rounds up to whole pages: 5000 becomes 8192, and 4096 stays 4096.
size_t whole_pages(size_t length) { return (length + page_size - 1) & ~(page_size - 1); }
}  // namespace

bool Buffer::reserve(size_t capacity) {
    if (capacity <= capacity_) return true;
    // Grows to at least double the old capacity, so repeated appends copy rarely; with 4096 held,
    // asking for 5000 maps 8192.
    size_t grown = whole_pages(capacity > 2 * capacity_ ? capacity : 2 * capacity_);
    void *memory = host::mmap(nullptr, grown, host::prot_read | host::prot_write,
                              host::map_private | host::map_anonymous, -1, 0);
    if (host::failed((long)memory)) return false;
    if (data_) {
        // Only length_ bytes are live; the rest of the old mapping is dropped with it.
        memcpy(memory, data_, length_);
        host::munmap(data_, capacity_);
    }
    data_ = (uint8_t *)memory;
    capacity_ = grown;
    return true;
}

bool Buffer::append(const void *data, size_t length) {
    if (!reserve(length_ + length)) return false;
    memcpy(data_ + length_, data, length);
    length_ += length;
    return true;
}

void Buffer::release() {
    if (data_) host::munmap(data_, capacity_);
    data_ = nullptr;
    length_ = capacity_ = 0;
}

void Buffer::swap(Buffer &other) {
    uint8_t *data = data_;
    size_t length = length_, capacity = capacity_;
    data_ = other.data_, length_ = other.length_, capacity_ = other.capacity_;
    other.data_ = data, other.length_ = length, other.capacity_ = capacity;
}

int32_t host_path_of(int fd, char *path) {
    char link[32];
    kernel::print_to(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink writes no NUL, so one byte of the path array is kept back for it.
    long length = host::call(host::nr_readlink, (long)link, (long)path, kernel::host_path_capacity - 1);
    if (host::failed(length)) return kernel::status_from_host(length);
    path[length] = 0;
    return 0;
}

int32_t copy_name(const char *name, char *copy, size_t capacity) {
    if (!name) return ERR_BAD_ADDRESS;
    size_t length = 0;
    while (length < capacity && name[length]) {
        copy[length] = name[length];
        length++;
    }
    if (length == 0) return ERR_BAD_VALUE;
    // No NUL within capacity bytes means the name is too long: with capacity 121, a 120-byte name
    // fits and a 121-byte one is refused.
    if (length == capacity) return ERR_NAME_TOO_LONG;
    copy[length] = 0;
    return 0;
}

}  // namespace attributes
