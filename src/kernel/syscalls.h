// Declarations of the kernel-call stubs the library itself issues that the
// public headers do not declare (the _k calls and the unexported ones).
// The library calls each of them by its hidden name (kernel/stubs.S), so
// that the compiler knows the call stays inside the library.
#pragma once
#include <native.h>
#include "kernel/records.h"

#define LIBRARY_STUB(name) __asm__("stub." #name) __attribute__((visibility("hidden")))

extern "C" {
int32_t _kopen_(int32_t base, const char *path, int32_t flags, uint32_t mode, int32_t reserved)
    LIBRARY_STUB(_kopen_);
int32_t _kclose_(int32_t fd) LIBRARY_STUB(_kclose_);
int32_t _kread_(int32_t fd, void *buffer, size_t count, int32_t *status) LIBRARY_STUB(_kread_);
int32_t _kwrite_(int32_t fd, const void *buffer, size_t count, int32_t *status) LIBRARY_STUB(_kwrite_);
int32_t _kread_pos_(int32_t fd, int64_t position, void *buffer, size_t count, int32_t *status)
    LIBRARY_STUB(_kread_pos_);
int32_t _kwrite_pos_(int32_t fd, int64_t position, const void *buffer, size_t count, int32_t *status)
    LIBRARY_STUB(_kwrite_pos_);
int64_t _klseek_(int32_t fd, int64_t position, int32_t whence) LIBRARY_STUB(_klseek_);
int32_t _kioctl_(int32_t fd, int32_t command, void *argument, size_t size) LIBRARY_STUB(_kioctl_);
int32_t _kfcntl_(int32_t fd, int32_t command, uint32_t argument) LIBRARY_STUB(_kfcntl_);
int32_t _kdup2_(int32_t fd, int32_t fd2, int32_t reserved) LIBRARY_STUB(_kdup2_);
[[noreturn]] void _kexit_team_(int32_t status) LIBRARY_STUB(_kexit_team_);
[[noreturn]] void _kexit_thread_(int32_t status) LIBRARY_STUB(_kexit_thread_);
thread_ident _kspawn_thread_(thread_entry entry, const char *name, int32_t priority, void *argument)
    LIBRARY_STUB(_kspawn_thread_);
int32_t _kget_thread_stacks_(thread_ident thread, uint32_t *out) LIBRARY_STUB(_kget_thread_stacks_);
int32_t _kdprintf_(const char *text) LIBRARY_STUB(_kdprintf_);
int32_t _kdebugger_(const char *message) LIBRARY_STUB(_kdebugger_);
uint32_t _kget_tsc_factor_(void) LIBRARY_STUB(_kget_tsc_factor_);
int32_t _kload_add_on_(const char *path, const char *add_on_path, const char *library_path)
    LIBRARY_STUB(_kload_add_on_);
int32_t _kunload_add_on_(image_ident image) LIBRARY_STUB(_kunload_add_on_);
int32_t _kfree_memory_(void *address, size_t size) LIBRARY_STUB(_kfree_memory_);
int32_t send_signal(thread_ident thread, uint32_t signal);
}

// Paths, file status, directories and volumes. A base descriptor of -1
// resolves a relative path against the current directory; a descriptor with
// a null path names the node it is open on.
extern "C" {
int32_t _krstat_(int32_t base, const char *path, struct stat *status, int32_t follow) LIBRARY_STUB(_krstat_);
int32_t _kwstat_(int32_t base, const char *path, const struct stat *status, uint32_t mask, int32_t follow)
    LIBRARY_STUB(_kwstat_);
int32_t _kmkdir_(int32_t base, const char *path, mode_t mode) LIBRARY_STUB(_kmkdir_);
int32_t _krmdir_(int32_t base, const char *path) LIBRARY_STUB(_krmdir_);
int32_t _ksymlink_(const char *target, int32_t base, const char *path) LIBRARY_STUB(_ksymlink_);
int32_t _kreadlink_(int32_t base, const char *path, char *buffer, size_t size) LIBRARY_STUB(_kreadlink_);
int32_t _klink_(int32_t base, const char *existing, int32_t new_base, const char *path) LIBRARY_STUB(_klink_);
int32_t _krename_(int32_t base, const char *existing, int32_t new_base, const char *path)
    LIBRARY_STUB(_krename_);
int32_t _kunlink_(int32_t base, const char *path) LIBRARY_STUB(_kunlink_);
int32_t _kchdir_(int32_t base, const char *path) LIBRARY_STUB(_kchdir_);
int32_t _kaccess_(int32_t base, const char *path, int32_t mode) LIBRARY_STUB(_kaccess_);
int32_t _kopendir_(int32_t base, const char *path, int32_t reserved) LIBRARY_STUB(_kopendir_);
int32_t _kreaddir_(int32_t fd, struct dirent *buffer, size_t size, int32_t count) LIBRARY_STUB(_kreaddir_);
int32_t _krewinddir_(int32_t fd) LIBRARY_STUB(_krewinddir_);
int32_t _kclosedir_(int32_t fd) LIBRARY_STUB(_kclosedir_);
int32_t _kstatfs_(dev_t device, int32_t *cookie, int32_t base, const char *path, fs_info *info)
    LIBRARY_STUB(_kstatfs_);
int32_t _kmount_(const char *file_system, int32_t base, const char *where, const char *device,
                 uint32_t flags, void *parameters, size_t length) LIBRARY_STUB(_kmount_);
int32_t _kunmount_(int32_t base, const char *path) LIBRARY_STUB(_kunmount_);
int32_t _kget_rtc_info_(kernel_rtc_info *info) LIBRARY_STUB(_kget_rtc_info_);
}

// Attributes, indices and queries. The listing calls share one shape:
// open gives a listing descriptor, read stores `count` entries.
struct attr_info;
struct index_info;
extern "C" {
ssize_t _kread_attr_(int32_t fd, const char *name, uint32_t type, int64_t position, void *buffer,
                     size_t count) LIBRARY_STUB(_kread_attr_);
ssize_t _kwrite_attr_(int32_t fd, const char *name, uint32_t type, int64_t position,
                      const void *buffer, size_t count) LIBRARY_STUB(_kwrite_attr_);
int32_t _kremove_attr_(int32_t fd, const char *name) LIBRARY_STUB(_kremove_attr_);
int32_t _kstat_attr_(int32_t fd, const char *name, struct attr_info *info) LIBRARY_STUB(_kstat_attr_);
int32_t _kopen_attr_dir_(int32_t base, const char *path, int32_t one) LIBRARY_STUB(_kopen_attr_dir_);
int32_t _kread_attr_dir_(int32_t listing, struct dirent *buffer, size_t size, int32_t count)
    LIBRARY_STUB(_kread_attr_dir_);
int32_t _krewind_attr_dir_(int32_t listing) LIBRARY_STUB(_krewind_attr_dir_);
int32_t _kclose_attr_dir_(int32_t listing) LIBRARY_STUB(_kclose_attr_dir_);
int32_t _kcreate_index_(dev_t device, const char *name, uint32_t type, uint32_t flags)
    LIBRARY_STUB(_kcreate_index_);
int32_t _kremove_index_(dev_t device, const char *name) LIBRARY_STUB(_kremove_index_);
int32_t _kstat_index_(dev_t device, const char *name, struct index_info *info) LIBRARY_STUB(_kstat_index_);
int32_t _kopen_index_dir_(dev_t device, int32_t one) LIBRARY_STUB(_kopen_index_dir_);
int32_t _kread_index_dir_(int32_t listing, struct dirent *buffer, size_t size, int32_t count)
    LIBRARY_STUB(_kread_index_dir_);
int32_t _krewind_index_dir_(int32_t listing) LIBRARY_STUB(_krewind_index_dir_);
int32_t _kclose_index_dir_(int32_t listing) LIBRARY_STUB(_kclose_index_dir_);
int32_t _kopen_query_(dev_t device, const char *query, uint32_t flags, int32_t port, int32_t token,
                      int32_t one) LIBRARY_STUB(_kopen_query_);
int32_t _kread_query_(int32_t listing, struct dirent *buffer, size_t size, int32_t count)
    LIBRARY_STUB(_kread_query_);
int32_t _kclose_query_(int32_t listing) LIBRARY_STUB(_kclose_query_);
}

// The system's time zone as the kernel keeps it for every team: the zone
// name (a NUL-terminated text of at most size - 1 characters is written;
// 0, or a negative code when no zone has been set) and the current offset.
extern "C" {
int32_t _kget_tzfilename_(char *name, size_t size) LIBRARY_STUB(_kget_tzfilename_);
int32_t _kset_tzfilename_(const char *name, size_t length, int32_t reserved) LIBRARY_STUB(_kset_tzfilename_);
int32_t _kset_tzspecs_(int32_t seconds_west, int32_t daylight) LIBRARY_STUB(_kset_tzspecs_);
}
