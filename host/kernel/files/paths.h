// Paths of the system to paths of the host: the kernel's mount table.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace host { struct Statx; }

namespace kernel {
constexpr int host_path_capacity = 1024 + 256;

// Copies `path` as the host sees it into `host` (host_path_capacity bytes);
// returns 0 or a status code. Absolute paths go through the whole mount
// table; a relative path is copied unchanged (resolve_path also knows
// where relative paths lead).
int32_t to_host_path(const char *path, char *host);

// A place the host can find: a directory descriptor (the host's "current
// directory" value or a descriptor of the caller) and a path from there.
struct HostPath {
    long directory;
    // What resolve_path learnt of a relative path it passed on unchanged:
    // where its last component starts when the path has no "." or ".."
    // component and no trailing separator; -1 when that is not known.
    int32_t plain_name = -1;
    char path[host_path_capacity];
};

// Resolves a system path that a call names with a base descriptor (-1: the
// current directory) into a host path. "/boot" is the boot folder, and ".."
// from the boot folder's root leads to the system's root.
int32_t resolve_path(int32_t base, const char *path, HostPath &out);

// A node as the host identifies it.
struct NodeIdentity {
    uint32_t major;
    uint32_t minor;
    uint64_t inode;
};
NodeIdentity identity_of(const host::Statx &status);
bool same_node(const NodeIdentity &a, const NodeIdentity &b);

// The boot folder: the host folder that is the system's /boot volume.
struct BootFolder {
    bool present;            // the folder exists
    NodeIdentity root;       // its root directory
    NodeIdentity parent;     // the directory that holds it as an entry
    const char *path;        // as configured, without trailing slashes
    size_t path_length;
    char canonical[host_path_capacity];  // the same without links
    size_t canonical_length;
};
// The tables behind boot_folder and host_root, found on first use.
namespace paths_detail {
extern BootFolder boot;
extern NodeIdentity root_identity;
extern volatile int32_t tables_ready;
void prepare_tables();
}  // namespace paths_detail
// Inline: asked on every status and listing.
inline const BootFolder &boot_folder() {
    if (!__atomic_load_n(&paths_detail::tables_ready, __ATOMIC_ACQUIRE)) paths_detail::prepare_tables();
    return paths_detail::boot;
}
// The host's root directory, which is the system's root.
inline const NodeIdentity &host_root() {
    if (!__atomic_load_n(&paths_detail::tables_ready, __ATOMIC_ACQUIRE)) paths_detail::prepare_tables();
    return paths_detail::root_identity;
}

// Whether the node that `fd` is open on lies inside the boot folder.
bool inside_boot_folder(int fd);
// Whether a full host path (links resolved) of `length` characters lies
// inside the boot folder.
bool under_boot_folder(const char *full, size_t length);
// The full path of the node `fd` is open on, links resolved, into `out`
// (`capacity` bytes, NUL-terminated); its length or a host error.
long canonical_path(int fd, char *out, size_t capacity);

// Symbolic-link texts: an absolute text naming a place under /boot is stored
// as the host path of that place, and read back as the system's path.
int32_t link_text_to_host(const char *text, char *host);
// Rewrites a link text read from the host in place; returns its new length.
size_t link_text_to_system(char *text, size_t length);
}  // namespace kernel
