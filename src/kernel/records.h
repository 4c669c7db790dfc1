/* Records that cross the gate: the kernel fills them, the library and
 * programs read them. Layouts are fixed; the assertions hold them. */
#ifndef TESSERA_KERNEL_RECORDS_H
#define TESSERA_KERNEL_RECORDS_H

#include <stdint.h>
#include <stddef.h>

#include <native.h>

typedef image_info kernel_image_info;
typedef area_info kernel_area_info;
typedef sem_info kernel_sem_info;
typedef thread_info kernel_thread_info;
typedef struct team_info kernel_team_info;
typedef port_info kernel_port_info;
typedef system_info kernel_system_info;

/* Signal action as the kernel's sigaction takes it. */
typedef struct {
    uint32_t handler;
    uint32_t mask;
    uint32_t flags;
    uint32_t userdata;
} kernel_sigaction;

#ifdef __cplusplus
static_assert(sizeof(kernel_image_info) == 1076, "image info is 1076 bytes");
static_assert(offsetof(kernel_image_info, init_routine) == 16, "");
static_assert(offsetof(kernel_image_info, term_routine) == 20, "");
static_assert(offsetof(kernel_image_info, name) == 36, "");
static_assert(sizeof(kernel_area_info) == 72, "area info is 72 bytes");
static_assert(offsetof(kernel_area_info, address) == 68, "area start is the last word");
static_assert(sizeof(kernel_sem_info) == 48, "");
static_assert(sizeof(kernel_sigaction) == 16, "");
static_assert(sizeof(kernel_team_info) == 116, "team info is 116 bytes");
static_assert(offsetof(kernel_team_info, args) == 28 && offsetof(kernel_team_info, user_time) == 100, "");
static_assert(sizeof(kernel_thread_info) == 76, "thread info is 76 bytes");
static_assert(offsetof(kernel_thread_info, user_time) == 52, "");
static_assert(offsetof(kernel_thread_info, sem) == 48, "");
static_assert(offsetof(kernel_thread_info, stack_end) == 72, "");
static_assert(offsetof(kernel_sem_info, count) == 40, "");
static_assert(offsetof(kernel_sem_info, latest_holder) == 44, "");
static_assert(sizeof(kernel_port_info) == 52, "port info is 52 bytes");
static_assert(offsetof(kernel_port_info, name) == 8, "");
static_assert(offsetof(kernel_port_info, capacity) == 40, "");
static_assert(offsetof(kernel_port_info, total_count) == 48, "");
static_assert(sizeof(kernel_system_info) == 88, "system info is 88 bytes");
static_assert(offsetof(kernel_system_info, uptime) == 8, "");
static_assert(offsetof(kernel_system_info, cpu_count) == 16, "");
static_assert(offsetof(kernel_system_info, max_ports) == 40, "");
static_assert(offsetof(kernel_system_info, kernel_name) == 56, "");
#endif

/* _kfree_memory_ keeps the pages of a range of fewer whole pages than this
 * (a megabyte) as they are: the heap soon hands them out again, and pages
 * dropped and touched again cost far more than the memory they would give
 * back for a while. A call for such a range changes nothing, whatever it
 * returns. */
#define KERNEL_FREE_MEMORY_KEPT_BYTES (256u * 4096u)

/* File status, directory entries and volume information: the public records
 * are the kernel's records. The kernel converts the host's records into
 * these layouts (host/kernel/files/stat_records.cpp). */
#include <sys/stat.h>
#include <dirent.h>
#include <fs_info.h>

typedef struct stat kernel_stat;
typedef struct dirent kernel_dirent;
typedef fs_info kernel_fs_info;

/* The kernel's clock information (_kget_rtc_info_). */
typedef struct {
    uint32_t time;          /* seconds since 1970 */
    uint32_t is_utc;        /* 1: the clock keeps UTC */
    int32_t minutes_west;   /* the zone's offset, minutes west of Greenwich */
    int32_t daylight_type;  /* the zone's daylight-saving type */
} kernel_rtc_info;

/* The offset at which a directory entry's name begins. */
#define KERNEL_DIRENT_NAME_OFFSET 26

#ifdef __cplusplus
static_assert(sizeof(kernel_stat) == 60, "the status record is 60 bytes");
static_assert(offsetof(kernel_stat, st_dev) == 0, "");
static_assert(offsetof(kernel_stat, st_ino) == 4, "");
static_assert(offsetof(kernel_stat, st_mode) == 12, "");
static_assert(offsetof(kernel_stat, st_nlink) == 16, "");
static_assert(offsetof(kernel_stat, st_uid) == 20, "");
static_assert(offsetof(kernel_stat, st_gid) == 24, "");
static_assert(offsetof(kernel_stat, st_size) == 28, "");
static_assert(offsetof(kernel_stat, st_rdev) == 36, "");
static_assert(offsetof(kernel_stat, st_atime) == 44, "");
static_assert(offsetof(kernel_stat, st_mtime) == 48, "");
static_assert(offsetof(kernel_stat, st_crtime) == 56, "");
static_assert(sizeof(kernel_dirent) == 284, "a directory entry buffer is 284 bytes");
static_assert(offsetof(kernel_dirent, d_ino) == 8, "");
static_assert(offsetof(kernel_dirent, d_name) == KERNEL_DIRENT_NAME_OFFSET, "");
static_assert(sizeof(DIR) == 288, "a directory stream is 288 bytes");
static_assert(offsetof(DIR, ent) == 4, "");
static_assert(sizeof(kernel_fs_info) == 480, "volume information is 480 bytes");
static_assert(offsetof(kernel_fs_info, dev) == 0, "");
static_assert(offsetof(kernel_fs_info, volume_name) == 192, "");
static_assert(offsetof(kernel_fs_info, fsh_name) == 448, "");
static_assert(sizeof(kernel_rtc_info) == 16, "");
static_assert(offsetof(kernel_rtc_info, minutes_west) == 8, "");
static_assert(offsetof(kernel_rtc_info, daylight_type) == 12, "");
#endif

#endif
