#include "settings/zone_settings.h"
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "files/linux_files.h"
#include "files/paths.h"
#include <status.h>

namespace kernel {
namespace {

constexpr uint32_t name_capacity = 1025;
constexpr char settings_folder[] = "/vesk/system/settings";
constexpr char settings_file[] = "/time_zone";
constexpr char magic[4] = {'z', 'o', 'n', 'e'};

// The settings file: one record, replaced whole on every change.
struct ZoneRecord {
    char magic[4];
    int32_t seconds_west;
    int32_t daylight;
    int32_t has_name;  // 0: no zone name has been set
    uint32_t name_length;
    char name[name_capacity];
    char padding[3];
};
static_assert(sizeof(ZoneRecord) == 20 + name_capacity + 3, "");

KERNEL_MUTEX(zone_lock);

bool settings_path(char *path, const char *tail) {
    const BootFolder &boot = boot_folder();
    if (!boot.present) return false;
    return print_to(path, host_path_capacity, "%s%s%s", boot.canonical, settings_folder, tail) <
           host_path_capacity - 1;
}

// A missing or damaged file reads as "nothing set".
void read_record(ZoneRecord &record) {
    memset(&record, 0, sizeof record);
    char path[host_path_capacity];
    if (!settings_path(path, settings_file)) return;
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)path, host::o_rdonly | host::o_cloexec);
    if (host::failed(fd)) return;
    long count = host::call(host::nr_read, fd, (long)&record, (long)sizeof record);
    host::close((int)fd);
    bool usable = count == (long)sizeof record && memcmp(record.magic, magic, sizeof magic) == 0 &&
                  record.name_length < name_capacity;
    if (!usable) memset(&record, 0, sizeof record);
    record.name[name_capacity - 1] = 0;
}

// Makes the settings folder and its parents below the boot folder.
void make_folders(char *folder) {
    size_t start = boot_folder().canonical_length + 1;
    for (size_t cut = start; folder[cut - 1]; cut++) {
        if (folder[cut] != '/' && folder[cut] != 0) continue;
        char saved = folder[cut];
        folder[cut] = 0;
        host::call(host::nr_mkdirat, host::at_fdcwd, (long)folder, 0755);
        folder[cut] = saved;
    }
}

// Writes a fresh file beside the old one and renames it over, so that a
// reader in another team sees the old record or the new one, never half.
int32_t write_record(ZoneRecord &record) {
    memcpy(record.magic, magic, sizeof magic);
    char folder[host_path_capacity], path[host_path_capacity], fresh[host_path_capacity];
    if (!settings_path(folder, "") || !settings_path(path, settings_file)) return ERR_NAME_TOO_LONG;
    if (print_to(fresh, sizeof fresh, "%s.%d", path, (int)host::gettid()) >= (int)sizeof fresh - 1)
        return ERR_NAME_TOO_LONG;
    make_folders(folder);
    long fd = host::call(host::nr_openat, host::at_fdcwd, (long)fresh,
                         host::o_wronly | host::o_creat | host::o_trunc | host::o_cloexec, 0644);
    if (host::failed(fd)) return status_from_host(fd);
    long count = host::write((int)fd, &record, sizeof record);
    host::close((int)fd);
    long renamed = host::failed(count) ? count
                                       : host::call(host::nr_renameat, host::at_fdcwd, (long)fresh,
                                                    host::at_fdcwd, (long)path);
    if (host::failed(renamed)) {
        host::call(host::nr_unlinkat, host::at_fdcwd, (long)fresh, 0);
        return status_from_host(renamed);
    }
    return 0;
}

}  // namespace

void zone_offset(int32_t &seconds_west, int32_t &daylight) {
    MutexHolder holder(zone_lock);
    ZoneRecord record;
    read_record(record);
    seconds_west = record.seconds_west;
    daylight = record.daylight;
}

}  // namespace kernel

using namespace kernel;

extern "C" {

// Writes the zone name (at most size - 1 characters and a NUL); a negative
// code when no zone name has been set.
int32_t kcall__kget_tzfilename_(char *name, uint32_t size) {
    if (!name) return ERR_BAD_ADDRESS;
    MutexHolder holder(zone_lock);
    ZoneRecord record;
    read_record(record);
    if (!record.has_name) return ERR_ENTRY_NOT_FOUND;
    if (size == 0) return ERR_BAD_VALUE;
    uint32_t length = record.name_length < size - 1 ? record.name_length : size - 1;
    memcpy(name, record.name, length);
    name[length] = 0;
    return 0;
}

// `length` characters of `name` (up to a NUL) become the zone name; the
// third argument is not used.
int32_t kcall__kset_tzfilename_(const char *name, uint32_t length, int32_t reserved) {
    if (!name) return ERR_BAD_ADDRESS;
    if (length >= name_capacity) return ERR_BAD_VALUE;
    MutexHolder holder(zone_lock);
    ZoneRecord record;
    read_record(record);
    uint32_t stored = 0;
    while (stored < length && name[stored]) {
        record.name[stored] = name[stored];
        stored++;
    }
    memset(record.name + stored, 0, name_capacity - stored);
    record.name_length = stored;
    record.has_name = 1;
    return write_record(record);
}

int32_t kcall__kset_tzspecs_(int32_t seconds_west, int32_t daylight) {
    MutexHolder holder(zone_lock);
    ZoneRecord record;
    read_record(record);
    record.seconds_west = seconds_west;
    record.daylight = daylight;
    return write_record(record);
}

}  // extern "C"
