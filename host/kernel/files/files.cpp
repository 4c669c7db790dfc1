// The descriptor calls of the gate over the host's descriptors.
#include "core/errors.h"
#include "core/linux.h"
#include "files/descriptors.h"
#include "files/directories.h"
#include "files/paths.h"
#include "files/terminals.h"
#include "pipes/pipes.h"
#include <fcntl.h>
#include <status.h>

namespace {

// open_flags is scanned in both directions, so each pair must translate both ways.
struct FlagPair { uint32_t system; long host; };

// Access mode bits are the same on both sides; the rest are translated.
constexpr FlagPair open_flags[] = {
    {O_CLOEXEC, host::o_cloexec}, {O_NONBLOCK, host::o_nonblock}, {O_CREAT, host::o_creat},
    {O_TRUNC, host::o_trunc},     {O_APPEND, host::o_append},     {O_NOCTTY, host::o_noctty},
    {O_NOFOLLOW, host::o_nofollow}, {O_DIRECTORY, host::o_directory},
};

// Access mode is copied as is. Each listed flag is translated, O_EXCL is passed only with O_CREAT,
// and o_largefile is always added.
long host_open_flags(uint32_t flags) {
    long host = flags & O_ACCMODE;
    for (const FlagPair &pair : open_flags)
        if (flags & pair.system) host |= pair.host;
    // Exclusive only means something together with create.
    if ((flags & O_EXCL) && (flags & O_CREAT)) host |= host::o_excl;
    return host | host::o_largefile;
}

// The reverse of host_open_flags, for F_GETFL. Host flags outside open_flags are dropped:
// write-only access with o_append and o_largefile gives O_WRONLY | O_APPEND.
uint32_t system_open_flags(long host) {
    uint32_t flags = host & O_ACCMODE;
    for (const FlagPair &pair : open_flags)
        if (host & pair.host) flags |= pair.system;
    return flags;
}

// A transfer call's result: the count, with the status word set to 0 or the
// failure's code.
int32_t transfer_result(long result, int32_t *status) {
    // A failure gives a count of 0 and puts its code in *status. With a null status pointer the
    // code is lost.
    int32_t code = host::failed(result) ? kernel::status_from_host(result) : 0;
    if (status) *status = code;
    return code ? 0 : (int32_t)result;
}

}  // namespace

extern "C" {

int32_t kcall__kopen_(int32_t base, const char *path, uint32_t flags, uint32_t mode, int32_t) {
    if (!path) return ERR_BAD_ADDRESS;
    kernel::HostPath place;
    int32_t status = kernel::resolve_path(base, path, place);
    if (status < 0) return status;
    // Paths in the pipe folder are opened by the pipes code, which gets host flags and the mode
    // without trimming.
    if (kernel::inside_pipe_folder(place.path))
        return kernel::open_pipe_node(place.directory, place.path, host_open_flags(flags), mode);
    // The mode keeps only permission bits. program_descriptor closes and refuses a descriptor past
    // the program's table.
    return kernel::program_descriptor(host::call(host::nr_openat, place.directory, (long)place.path,
                                                  host_open_flags(flags), (long)(mode & 07777)));
}

int32_t kcall__kclose_(int32_t fd) {
    // Forgotten first, so a stream's read-ahead entries are not later handed out for another
    // directory opened on the same number.
    kernel::forget_directory(fd);
    return kernel::host_result(host::close(fd));
}

int32_t kcall__kread_(int32_t fd, void *buffer, uint32_t count, int32_t *status) {
    return transfer_result(host::call(host::nr_read, fd, (long)buffer, (long)count), status);
}

int32_t kcall__kwrite_(int32_t fd, const void *buffer, uint32_t count, int32_t *status) {
    return transfer_result(host::call(host::nr_write, fd, (long)buffer, (long)count), status);
}

int32_t kcall__kread_pos_(int32_t fd, int64_t position, void *buffer, uint32_t count, int32_t *status) {
    // A negative position is refused without a host call, with ERR_BAD_VALUE in the status word.
    if (position < 0) { if (status) *status = ERR_BAD_VALUE; return 0; }
    return transfer_result(host::call(host::nr_pread64, fd, (long)buffer, (long)count,
                                       (long)(uint32_t)position, (long)(position >> 32)), status);
}

int32_t kcall__kwrite_pos_(int32_t fd, int64_t position, const void *buffer, uint32_t count, int32_t *status) {
    if (position < 0) { if (status) *status = ERR_BAD_VALUE; return 0; }
    return transfer_result(host::call(host::nr_pwrite64, fd, (long)buffer, (long)count,
                                       (long)(uint32_t)position, (long)(position >> 32)), status);
}

int64_t kcall__klseek_(int32_t fd, int64_t position, int32_t whence) {
    int64_t result = 0;
    // The offset goes as high word then low word, and the host writes the new position into
    // `result`.
    long status = host::call(host::nr_llseek, fd, (long)(position >> 32), (long)(uint32_t)position,
                              (long)&result, whence);
    if (host::failed(status)) return kernel::status_from_host(status);
    return result;
}

int32_t kcall__kfcntl_(int32_t fd, uint32_t command, uint32_t argument) {
    switch (command) {
    case F_DUPFD:
        // A start past the table is refused at once. A start within it may still yield a number
        // past the table, which program_descriptor closes and refuses.
        if (kernel::lies_past_program_table((int32_t)argument)) return ERR_BAD_VALUE;
        return kernel::program_descriptor(host::call(host::nr_fcntl64, fd, host::f_dupfd, argument));
    case F_GETFD:
        return kernel::host_result(host::call(host::nr_fcntl64, fd, host::f_getfd));
    case F_SETFD:
        // Only FD_CLOEXEC is passed on.
        return kernel::host_result(host::call(host::nr_fcntl64, fd, host::f_setfd, argument & FD_CLOEXEC));
    case F_GETFL: {
        long flags = host::call(host::nr_fcntl64, fd, host::f_getfl);
        return host::failed(flags) ? kernel::status_from_host(flags) : (int32_t)system_open_flags(flags);
    }
    case F_SETFL:
        // host_open_flags always adds o_largefile, so it is stripped before F_SETFL.
        return kernel::host_result(host::call(host::nr_fcntl64, fd, host::f_setfl,
                                               host_open_flags(argument) & ~host::o_largefile));
    // Commands other than these five are refused.
    default:
        return ERR_BAD_VALUE;
    }
}

// Device requests. The terminal driver's requests go to the host's
// terminal; any other request on an open descriptor answers "Invalid device
// ioctl"; a descriptor that is not open answers as every other descriptor
// call does.
int32_t kcall__kioctl_(int32_t fd, uint32_t command, void *argument, uint32_t size) {
    // F_GETFD only checks that fd is open, so a closed descriptor fails with the host's error
    // before the command is looked at.
    long descriptor_flags = host::call(host::nr_fcntl64, fd, host::f_getfd);
    if (host::failed(descriptor_flags)) return kernel::status_from_host(descriptor_flags);
    if (kernel::is_terminal_request(command)) return kernel::terminal_request(fd, command, argument);
    return ERR_DEV_INVALID_IOCTL;
}

int32_t kcall__kdup2_(int32_t fd, int32_t fd2, int32_t) {
    int32_t result = kernel::host_result(host::call(host::nr_dup2, fd, fd2));
    // After a successful replacement, a stream kept for fd2 belongs to the directory that fd2
    // named before, so it is forgotten. When fd equals fd2, nothing is replaced.
    if (result >= 0 && fd != fd2) kernel::forget_directory(fd2);
    return result;
}

int32_t kcall_fsync(int32_t fd) { return kernel::host_result(host::call(host::nr_fsync, fd)); }

// The host's result is not looked at, and the call always reports 0.
int32_t kcall_sync() { host::call(host::nr_sync); return 0; }

}  // extern "C"
