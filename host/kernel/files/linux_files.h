// The host's file-system calls and records that the kernel's path,
// status, directory and volume calls use. Numbers and layouts are those of
// the i386 Linux system-call interface.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "core/linux.h"

namespace host {

enum FileNumber : long {
    nr_chdir = 12, nr_fchmod = 94, nr_fchdir = 133, nr_truncate64 = 193,
    nr_ftruncate64 = 194, nr_fchown32 = 207, nr_getdents64 = 220,
    nr_clock_settime = 264, nr_statfs64 = 268, nr_fstatfs64 = 269,
    nr_mkdirat = 296, nr_fchownat = 298, nr_unlinkat = 301, nr_renameat = 302,
    nr_linkat = 303, nr_symlinkat = 304, nr_readlinkat = 305, nr_fchmodat = 306,
    nr_faccessat = 307, nr_utimensat = 320, nr_statx = 383,
};

// *at flags
enum : long {
    at_symlink_nofollow = 0x100, at_removedir = 0x200, at_empty_path = 0x1000,
};
constexpr long o_path = 010000000;
constexpr long seek_set = 0;

// statx
constexpr long statx_basic_stats = 0x7ff;
constexpr long statx_birth_time = 0x800;

struct StatxTime {
    int64_t seconds;
    uint32_t nanoseconds;
    int32_t reserved;
};

struct Statx {
    uint32_t mask;
    uint32_t block_size;
    uint64_t attributes;
    uint32_t links;
    uint32_t uid;
    uint32_t gid;
    uint16_t mode;
    uint16_t spare0;
    uint64_t inode;
    uint64_t size;
    uint64_t blocks;
    uint64_t attributes_mask;
    StatxTime access_time;
    StatxTime birth_time;
    StatxTime change_time;
    StatxTime modification_time;
    uint32_t rdev_major;
    uint32_t rdev_minor;
    uint32_t dev_major;
    uint32_t dev_minor;
    uint64_t spare[14];
};
static_assert(sizeof(Statx) == 256);
static_assert(offsetof(Statx, mode) == 28 && offsetof(Statx, inode) == 32);
static_assert(offsetof(Statx, access_time) == 64 && offsetof(Statx, modification_time) == 112);
static_assert(offsetof(Statx, dev_major) == 136);

// One record of getdents64; the name follows the type byte.
struct Dirent64 {
    uint64_t inode;
    int64_t next_offset;
    uint16_t record_length;
    uint8_t type;
    char name[1];
};
static_assert(offsetof(Dirent64, name) == 19);
enum : uint8_t { dt_unknown = 0, dt_directory = 4, dt_link = 10 };

// statfs64 as i386 lays it out (packed to 84 bytes).
struct Statfs64 {
    uint32_t type;
    uint32_t block_size;
    uint64_t blocks;
    uint64_t free_blocks;
    uint64_t available_blocks;
    uint64_t files;
    uint64_t free_files;
    int32_t fsid[2];
    uint32_t name_length;
    uint32_t fragment_size;
    uint32_t flags;
    uint32_t spare[4];
};
static_assert(sizeof(Statfs64) == 84);
enum : uint32_t { st_rdonly = 1 };

// utimensat: a time the call leaves alone.
constexpr long utime_omit = (1l << 30) - 2l;

inline long statx(long directory, const char *path, long flags, Statx *out) {
    return call(nr_statx, directory, (long)path, flags, statx_basic_stats | statx_birth_time, (long)out);
}

}  // namespace host
