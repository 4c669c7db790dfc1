// The current directory's absolute path, found by walking up with "..":
// at each level the parent is listed until the entry that is the current
// node turns up, and its name is put in front of what was found so far.
// Where a volume is mounted between the two, node numbers alone do not
// identify the entry: it is confirmed by its device.
//
// A buffer too small gives null with errno ERANGE, so that a caller can grow
// it and try again; a directory too deep gives null with errno unchanged; a
// failed call leaves its errno.
#include "support/posix_edge.h"
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The walk's relative path: "." followed by one "/.." per level climbed.
constexpr size_t relative_capacity = 1024;
// Room kept in the relative path for "/.." and "/" plus an entry's name.
constexpr size_t level_room = 260;
constexpr size_t allocated_size = 1024;

size_t text_length(const char *text) {
    size_t length = 0;
    while (text[length]) length++;
    return length;
}

void copy_bytes(char *to, const char *from, size_t count) {
    for (size_t i = 0; i < count; i++) to[i] = from[i];
}

// Overlap-safe for a move towards higher addresses.
void move_right(char *text, size_t count, size_t distance) {
    while (count--) text[count + distance] = text[count];
}

bool same_node(const struct stat &a, const struct stat &b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// Reads `parent` until the entry that is `current`; `relative` ends with
// "/.." at `relative_length` and is used to confirm entries across a mount
// point. Null when no entry matches or a call fails.
struct dirent *find_entry(DIR *parent, const struct stat &parent_status, const struct stat &current,
                          char *relative, size_t relative_length) {
    relative[relative_length] = '/';
    for (;;) {
        struct dirent *entry = readdir(parent);
        if (!entry) return nullptr;
        if (entry->d_ino != current.st_ino) continue;
        if (parent_status.st_dev == current.st_dev) return entry;
        // A mount point lies between: the entry is ours only if it leads
        // to the current node's volume.
        size_t name_length = text_length(entry->d_name);
        if (relative_length + 1 + name_length + 1 > relative_capacity) return nullptr;
        copy_bytes(relative + relative_length + 1, entry->d_name, name_length + 1);
        struct stat candidate;
        if (stat(relative, &candidate) < 0) return nullptr;
        if (candidate.st_dev == current.st_dev) return entry;
    }
}

enum WalkResult { walk_done, walk_failed, walk_out_of_room };

// The walk itself.
WalkResult walk(char *buffer, size_t size) {
    char relative[relative_capacity];
    size_t relative_length = 1;
    size_t output_length = 0;
    copy_bytes(relative, ".", 2);
    for (;;) {
        if (relative_length + level_room > relative_capacity) return walk_failed;
        struct stat current;
        if (stat(relative, &current) < 0) return walk_failed;

        copy_bytes(relative + relative_length, "/..", 4);
        relative_length += 3;
        DIR *parent = opendir(relative);
        if (!parent) return walk_failed;
        struct stat parent_status;
        if (stat(relative, &parent_status) < 0) {
            closedir(parent);
            return walk_failed;
        }
        if (same_node(parent_status, current)) {
            // The root: its own parent.
            if (output_length == 0) copy_bytes(buffer, "/", 2);
            closedir(parent);
            return walk_done;
        }

        struct dirent *entry = find_entry(parent, parent_status, current, relative, relative_length);
        relative[relative_length] = 0;
        if (!entry) {
            closedir(parent);
            return walk_failed;
        }
        // Put "/name" in front of what was found so far.
        size_t added = text_length(entry->d_name) + 1;
        if (output_length + added + 1 > size) {
            closedir(parent);
            return walk_out_of_room;
        }
        move_right(buffer, output_length, added);
        copy_bytes(buffer + 1, entry->d_name, added - 1);
        closedir(parent);
        buffer[0] = '/';
        output_length += added;
        buffer[output_length] = 0;
    }
}

}  // namespace

extern "C" char *getcwd(char *buffer, size_t size) {
    bool allocated = buffer == nullptr;
    if (allocated) {
        buffer = (char *)malloc(allocated_size);
        if (!buffer) return nullptr;
        size = allocated_size;
    }
    // A zero-sized buffer gets nothing written into it.
    if (size > 0) buffer[0] = 0;
    WalkResult result = size >= 2 ? walk(buffer, size) : walk_out_of_room;
    if (result == walk_done) return buffer;
    // A buffer made here is not handed out on failure, so it is released.
    if (allocated) free(buffer);
    if (result == walk_out_of_room) posix_edge::fail_with(ERANGE);
    return nullptr;
}
