// Typed attribute values on host nodes. Each attribute is one host
// extended attribute in the user namespace ("user." + name) that holds the
// type and either the value itself or, for values too large for the host to
// keep with the node, the size and number of a file of the side store (a
// hidden folder of the system root) that holds the value.
//
// A write stores the bytes at its position and ends the value after them:
// writing at position 0 replaces the value; a gap before the position reads
// as zeros.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace attributes {

constexpr size_t name_capacity = 250;      // names are 1..249 bytes
constexpr size_t inline_capacity = 1024;   // larger values go to the side store

// A node: a path the host resolves, "/proc/self/fd/N" for an open descriptor.
struct Node {
    char path[40 + 1280];
};
void node_of_descriptor(int fd, Node &node);
void node_of_path(const char *host_path, Node &node);

struct Facts {
    uint32_t type;
    uint64_t size;
};

// 0 or a status code ("No such file or directory" for a missing attribute).
int32_t describe(const Node &node, const char *name, Facts &facts);
// Bytes read (0 or more) or a status code.
int32_t read(const Node &node, const char *name, uint64_t position, void *buffer, uint32_t count);
// Bytes written or a status code.
int32_t write(const Node &node, const char *name, uint32_t type, uint64_t position,
              const void *buffer, uint32_t count);
int32_t remove(const Node &node, const char *name);

// The node's attribute names, each followed by a NUL, into `names`; the
// length used, or a status code.
int32_t list_names(const Node &node, char *names, size_t capacity);

}  // namespace attributes
