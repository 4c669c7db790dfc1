// The host's extended-attribute calls (i386 numbers) and the helpers the
// attribute, index and query units share: growable kernel buffers and the
// host path of an open node.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "core/linux.h"

namespace host {
enum AttributeNumber : long {
    nr_setxattr = 226, nr_getxattr = 229, nr_listxattr = 232, nr_removexattr = 235,
    nr_lsetxattr = 227, nr_fsetxattr = 228, nr_lgetxattr = 230, nr_fgetxattr = 231,
    nr_llistxattr = 233, nr_flistxattr = 234, nr_lremovexattr = 236, nr_fremovexattr = 237,
    nr_rename = 38, nr_flock = 143, nr_getrandom = 355,
};
enum AttributeErrno { enodata = 61, erange = 34, e2big = 7, enospc = 28, eopnotsupp = 95 };
enum : long { lock_shared = 1, lock_exclusive = 2, lock_unlock = 8 };
}  // namespace host

namespace attributes {

// A buffer of kernel memory taken from the host in pages, grown on demand.
// Released explicitly (tables of the kernel hold them); ScopedBuffer below
// releases itself.
class Buffer {
public:
    // False when the host refuses memory; the contents stay as they were.
    bool reserve(size_t capacity);
    bool append(const void *data, size_t length);
    void release();
    // Exchanges the contents of two buffers.
    void swap(Buffer &other);
    uint8_t *data() const { return data_; }
    size_t length() const { return length_; }
    void set_length(size_t length) { length_ = length; }
private:
    uint8_t *data_ = nullptr;
    size_t length_ = 0;
    size_t capacity_ = 0;
};

class ScopedBuffer : public Buffer {
public:
    ScopedBuffer() = default;
    ~ScopedBuffer() { release(); }
    ScopedBuffer(const ScopedBuffer &) = delete;
    ScopedBuffer &operator=(const ScopedBuffer &) = delete;
};

// The host path of the node `fd` is open on (host_path_capacity bytes).
int32_t host_path_of(int fd, char *path);

// Copies a caller's name of at most capacity - 1 bytes into the kernel;
// an empty or longer name is refused.
int32_t copy_name(const char *name, char *copy, size_t capacity);

}  // namespace attributes
