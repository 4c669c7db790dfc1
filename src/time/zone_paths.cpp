/*
 * Builds zone-file paths from directories reported by find_directory: the zone folder under the
 * system etc directory, and the default link under the common settings directory. Each
 * directory-based path is built into a static buffer on its first success and reused afterwards.
 * zone_file_path maps a zone name to an absolute path, a path joined to the zone folder, or the
 * default link, and checks readability in some cases. zone_link_target joins names the same way
 * without any readability check.
 */
#include "time/zone_paths.h"
#include "time/zone.h"
#include <find_directory.h>
#include <string.h>
#include <unistd.h>

namespace zone {
namespace {

constexpr char zone_folder[] = "/timezones";
constexpr char default_link[] = "/timezone";
// Joined directory and name must stay below this many characters.
constexpr size_t joined_limit = 257;
constexpr int read_permission = 4;

char zone_directory_text[name_capacity];
char default_file_text[name_capacity];

// Kind `kind`'s path followed by `tail`, built until it succeeds once.
const char *cached_path(char *text, int32_t kind, bool create, const char *tail) {
    // A non-empty buffer has been built before. A failed build leaves it empty, so the next call
    // tries again.
    if (text[0]) return text;
    char directory[name_capacity - 1];
    if (find_directory(kind, -1, create, directory, sizeof directory) != 0) return nullptr;
    size_t length = strlen(directory);
    // The directory plus the tail must stay below 1025 characters, so that the NUL fits.
    if (length + strlen(tail) >= name_capacity) return nullptr;
    memcpy(text, directory, length);
    strcpy(text + length, tail);
    return text;
}

const char *zone_directory() {
    return cached_path(zone_directory_text, DIRECTORY_SYSTEM_ETC, false, zone_folder);
}

bool readable(const char *path) {
    return access(path, read_permission) == 0;
}

}  // namespace

const char *default_zone_file() {
    return cached_path(default_file_text, DIRECTORY_COMMON_SETTINGS, true, default_link);
}

void zone_link_target(const char *name, char *target) {
    const char *zone_name = name[0] == ':' ? name + 1 : name;
    // A name that is empty or starts with "/" gets no directory and is copied unchanged by the
    // else branch.
    const char *directory = zone_name[0] && zone_name[0] != '/' ? zone_directory() : nullptr;
    size_t name_length = strlen(zone_name);
    // Example: a 30-character directory and a 13-character name give 30 + 13 + 1 = 44 < 257, so
    // they are joined.
    if (directory && strlen(directory) + name_length + 1 < joined_limit) {
        size_t directory_length = strlen(directory);
        memcpy(target, directory, directory_length);
        target[directory_length] = '/';
        memcpy(target + directory_length + 1, zone_name, name_length + 1);
    } else {
        strcpy(target, name);
    }
}

bool zone_file_path(const char *name, char *path) {
    if (!name) {
        const char *file = default_zone_file();
        if (!file) return false;
        strcpy(path, file);
        return true;
    }
    if (name[0] == ':') name++;
    size_t name_length = strlen(name);
    if (name[0] == '/') {
        // An absolute name is used only if it fits with its NUL and access reports it readable.
        if (name_length >= name_capacity) return false;
        memcpy(path, name, name_length + 1);
        return readable(path);
    }
    const char *directory = zone_directory();
    if (!directory) return false;
    size_t directory_length = strlen(directory);
    // The same 256-character limit as zone_link_target, so both produce the same joined path.
    if (directory_length + name_length + 1 >= joined_limit) return false;
    memcpy(path, directory, directory_length);
    path[directory_length] = '/';
    memcpy(path + directory_length + 1, name, name_length + 1);
    // A name without "." is accepted without any access check. A name containing "." must name a
    // readable file.
    return !strchr(name, '.') || readable(path);
}

}  // namespace zone
