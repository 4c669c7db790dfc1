// The standard directories: a table of path templates by group, the
// per-file-system names of a volume's desktop and trash, and the creation
// of a directory with every missing parent.
#include "kernel/syscalls.h"
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>
#include <find_directory.h>
#include <fs_info.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A template beginning with this marker lies below the home directory.
constexpr char home_marker[] = "$h";
constexpr char boot_prefix[] = "/boot/";
constexpr char default_home[] = "/boot/home";
constexpr mode_t directory_mode = 0755;

constexpr const char *volume_kinds[] = {"home/Desktop", "home/Desktop/Trash"};
constexpr const char *system_kinds[] = {
    "vesk",          "vesk/system",     "vesk/system/add-ons", "vesk/system/boot",
    "vesk/etc/fonts", "vesk/system/lib", "vesk/system/servers", "vesk/apps",
    "vesk/bin",      "vesk/etc",        "vesk/documentation",  "vesk/preferences"};
constexpr const char *common_kinds[] = {
    "$h",           "$h/config",         "$h/config/add-ons",       "$h/config/boot",
    "$h/config/fonts", "$h/config/lib",  "$h/config/servers",       "$h/config/bin",
    "$h/config/etc", "$h/config/documentation", "$h/config/settings", "develop",
    "var/log",      "var/spool",         "var/tmp",                 "var"};
constexpr const char *user_kinds[] = {
    "$h",            "$h/config",     "$h/config/add-ons",  "$h/config/boot",
    "$h/config/fonts", "$h/config/lib", "$h/config/settings", "$h/config/vk"};
constexpr const char *application_kinds[] = {"apps", "preferences"};

struct Group {
    const char *const *templates;
    int count;
};

constexpr Group groups[] = {
    {volume_kinds, 2}, {system_kinds, 12}, {common_kinds, 16}, {user_kinds, 8}, {application_kinds, 2}};
static_assert(sizeof volume_kinds / sizeof *volume_kinds == 2);
static_assert(sizeof system_kinds / sizeof *system_kinds == 12);
static_assert(sizeof common_kinds / sizeof *common_kinds == 16);
static_assert(sizeof user_kinds / sizeof *user_kinds == 8);
static_assert(sizeof application_kinds / sizeof *application_kinds == 2);
constexpr int group_count = sizeof groups / sizeof *groups;

// The desktop and trash of a volume, by the name of its file system.
struct VolumeLayout {
    const char *file_system;
    const char *desktop;
    const char *trash;
};

constexpr VolumeLayout volume_layouts[] = {
    {"vkfs", "home/Desktop", "home/Desktop/Trash"},
    {"hfs", "Desktop Folder", "Trash"},
    {"arfs", "desktop", "desktop/Trash"},
};

// The volume's record as find_directory reads it: the device, the name at
// byte 192 and the file system's type name at byte 448.
static_assert(offsetof(fs_info, dev) == 0);
static_assert(offsetof(fs_info, volume_name) == 192);
static_assert(offsetof(fs_info, fsh_name) == 448);

// Where a path is made from: a prefix (up to the volume's name) and a
// template.
struct Place {
    char prefix[sizeof(fs_info::volume_name) + 2];
    const char *prefix_text;  // the prefix in use: prefix[] or a constant
    const char *path;
};

const char *volume_template(const fs_info &info, int index) {
    for (const VolumeLayout &layout : volume_layouts)
        if (strcmp(layout.file_system, info.fsh_name) == 0) return index == 0 ? layout.desktop : layout.trash;
    return nullptr;
}

// The volume's information straight from the kernel, leaving errno alone.
bool volume_information(dev_t volume, fs_info &info) {
    return _kstatfs_(volume, nullptr, -1, nullptr, &info) == 0;
}

// The prefix and template of a per-volume kind on a given volume.
status_code place_on_volume(dev_t volume, int index, Place &place) {
    fs_info info;
    dev_t boot = dev_for_path("/boot");
    bool is_boot = boot >= 0 && volume_information(boot, info) && info.dev == volume;
    if (is_boot) {
        place.prefix_text = boot_prefix;
    } else {
        if (!volume_information(volume, info)) return ERR_POSIX_NODEV;
        info.volume_name[sizeof info.volume_name - 1] = 0;
        size_t name_length = strlen(info.volume_name);
        place.prefix[0] = '/';
        memcpy(place.prefix + 1, info.volume_name, name_length);
        place.prefix[name_length + 1] = '/';
        place.prefix[name_length + 2] = 0;
        place.prefix_text = place.prefix;
    }
    info.fsh_name[sizeof info.fsh_name - 1] = 0;
    place.path = volume_template(info, index);
    return place.path ? 0 : ERR_POSIX_NODEV;
}

// Makes every directory of `path` from the left; existing ones are fine.
status_code make_directories(char *path) {
    if (access(path, 0) == 0) return 0;
    size_t length = strlen(path);
    for (size_t cut = 1; cut <= length; cut++) {
        if (cut < length && path[cut] != '/') continue;
        char saved = path[cut];
        path[cut] = 0;
        int result = mkdir(path, directory_mode);
        path[cut] = saved;
        if (result != 0 && errno != ERR_FILE_EXISTS) return errno;
    }
    return 0;
}

}  // namespace

extern "C" status_code find_directory(int32_t kind, dev_t volume, bool create, char *buffer, int32_t size) {
    int32_t group = kind / 1000;
    int32_t index = kind % 1000;
    if (group < 0 || group >= group_count || index < 0 || index >= groups[group].count) return ERR_BAD_VALUE;

    Place place{};
    place.prefix_text = boot_prefix;
    place.path = groups[group].templates[index];
    if (group == 0 && volume >= 0) {
        status_code status = place_on_volume(volume, index, place);
        if (status != 0) return status;
    }
    if (strncmp(place.path, home_marker, sizeof home_marker - 1) == 0) {
        place.path += sizeof home_marker - 1;
        const char *home = getenv("HOME");
        place.prefix_text = home ? home : default_home;
    }

    size_t prefix_length = strlen(place.prefix_text);
    size_t path_length = strlen(place.path);
    if (size < 0 || prefix_length + path_length + 1 > (size_t)size) return ERR_POSIX_2BIG;
    memcpy(buffer, place.prefix_text, prefix_length);
    memcpy(buffer + prefix_length, place.path, path_length + 1);
    return create ? make_directories(buffer) : 0;
}
