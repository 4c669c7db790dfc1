// The team's descriptor numbers (see files/descriptors.h).
#include "files/descriptors.h"
#include "core/errors.h"
#include "core/linux.h"
#include <status.h>

namespace kernel {
namespace {

// Host call numbers and arguments used only in this file.
enum : long { nr_ugetrlimit = 191, rlimit_nofile = 7, f_dupfd_cloexec = 1030 };

struct HostLimit {
    uint32_t current, maximum;
};

// Numbers the kernel keeps for itself at the top of the host's limit.
constexpr int32_t kernel_share = 256;
constexpr int32_t smallest_floor = 64;

}  // namespace

int32_t descriptor_floor = 1024 - kernel_share;
int32_t program_limit = program_table_size;

void prepare_descriptors() {
    HostLimit limit{};
    if (host::failed(host::call(nr_ugetrlimit, rlimit_nofile, (long)&limit))) return;
    int64_t current = limit.current > 0x7FFFFFFFu ? 0x7FFFFFFF : limit.current;
    // Keeps kernel_share numbers above the floor when the host allows four times that many, else a
    // quarter: a limit of 1024 gives 768, 800 gives 600, and 40 gives 30, which the next line
    // raises to smallest_floor.
    int64_t floor = current >= 4 * kernel_share ? current - kernel_share : current * 3 / 4;
    descriptor_floor = (int32_t)(floor < smallest_floor ? smallest_floor : floor);
    program_limit = descriptor_floor < program_table_size ? descriptor_floor : program_table_size;
}

long keep_for_kernel(long fd) {
    if (host::failed(fd) || fd >= descriptor_floor) return fd;
    // The duplicate takes the lowest free number at or above the floor. The original is closed
    // even when duplication fails, and then the host error is returned.
    long moved = host::call(host::nr_fcntl64, fd, f_dupfd_cloexec, descriptor_floor);
    host::close((int)fd);
    return moved;
}

int32_t program_descriptor(long host_result) {
    if (host::failed(host_result)) return status_from_host(host_result);
    if (host_result >= program_limit) {
        // Closed so that a refused descriptor does not stay open on the host.
        host::close((int)host_result);
        return ERR_NO_MORE_FDS;
    }
    return (int32_t)host_result;
}

}  // namespace kernel
