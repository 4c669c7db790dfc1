// A node's attribute names, listed like a directory.
#include "posix/attributes/listing.h"
#include <fs_attr.h>

extern "C" {

// By path, with descriptor -1; if the kernel refuses, listing::open frees its record and gives
// null.
DIR *fs_open_attr_dir(const char *path) {
    return listing::open([path] { return _kopen_attr_dir_(-1, path, 1); });
}

// By an open descriptor, with a null path in place of a name.
DIR *fs_fopen_attr_dir(int fd) {
    return listing::open([fd] { return _kopen_attr_dir_(fd, nullptr, 1); });
}

// Each of these forwards to listing with this family's kernel call.
struct dirent *fs_read_attr_dir(DIR *directory) { return listing::read(directory, _kread_attr_dir_); }

int fs_rewind_attr_dir(DIR *directory) { return listing::rewind(directory, _krewind_attr_dir_); }

int fs_close_attr_dir(DIR *directory) { return listing::close(directory, _kclose_attr_dir_); }

}  // extern "C"
