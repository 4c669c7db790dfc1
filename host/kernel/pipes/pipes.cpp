// The pipe file system (see pipes/pipes.h).
#include "pipes/pipes.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/descriptors.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include <status.h>

namespace {

enum : long { nr_getuid32 = 199, nr_mknodat = 297, f_getfl = 3, f_setfl = 4 };
constexpr long host_fifo = 0010000, host_nonblock = 04000, host_creat = 0100, host_excl = 0200;
constexpr long host_eexist = -17, host_access_mode = 3, host_read_only = 0;

char folder[96];
size_t folder_length;
volatile int32_t folder_ready;
KERNEL_MUTEX(folder_lock);

// One folder per host user, so that pipes of different users never meet.
void make_folder() {
    kernel::MutexHolder holder(folder_lock);
    if (folder_ready) return;
    long uid = host::call(nr_getuid32);
    kernel::print_to(folder, sizeof folder, "/tmp/tessera-pipes-%u", (unsigned)uid);
    folder_length = strlen(folder);
    host::call(host::nr_mkdirat, host::at_fdcwd, (long)folder, 0700);
    __atomic_store_n(&folder_ready, 1, __ATOMIC_RELEASE);
}

}  // namespace

namespace kernel {

bool names_pipe_folder(const char *component, const char **rest) {
    if (!starts_with(component, "pipe") || (component[4] != '/' && component[4] != 0)) return false;
    *rest = component + 4;
    return true;
}

const char *pipe_folder(size_t *length) {
    if (!__atomic_load_n(&folder_ready, __ATOMIC_ACQUIRE)) make_folder();
    *length = folder_length;
    return folder;
}

bool inside_pipe_folder(const char *host_path) {
    size_t length;
    const char *base = pipe_folder(&length);
    return memcmp(host_path, base, length) == 0 && host_path[length] == '/' && host_path[length + 1];
}

// The create flag makes the pipe node (an existing one is used as it is,
// unless the exclusive flag is given too); the open itself never creates.
// A reader does not wait for a writer: it opens without blocking and then
// switches its descriptor back to blocking transfers.
int32_t open_pipe_node(long directory, const char *host_path, long host_flags, uint32_t mode) {
    bool creating = host_flags & host_creat;
    if (creating) {
        long made = host::call(nr_mknodat, directory, (long)host_path, host_fifo | (long)(mode & 0777), 0);
        if (host::failed(made) && (made != host_eexist || (host_flags & host_excl)))
            return status_from_host(made);
    }
    host_flags &= ~(host_creat | host_excl);
    bool reader = (host_flags & host_access_mode) == host_read_only;
    long fd = host::call(host::nr_openat, directory, (long)host_path, host_flags | (reader ? host_nonblock : 0));
    if (host::failed(fd)) return program_descriptor(fd);
    if (reader && !(host_flags & host_nonblock)) {
        long current = host::call(host::nr_fcntl64, fd, f_getfl);
        host::call(host::nr_fcntl64, fd, f_setfl, current & ~host_nonblock);
    }
    // A writer that joins an existing node completes the pair: nobody needs
    // the name any more, and the host's folder would otherwise collect one
    // node for every pipe the team ever made.
    if (!reader && !creating) host::call(host::nr_unlinkat, directory, (long)host_path, 0);
    return program_descriptor(fd);
}

}  // namespace kernel
