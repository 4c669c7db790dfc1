// A volume's index names, listed like a directory.
#include "posix/attributes/listing.h"
#include <fs_index.h>

extern "C" {

DIR *fs_open_index_dir(dev_t device) {
    return listing::open([device] { return _kopen_index_dir_(device, 1); });
}

struct dirent *fs_read_index_dir(DIR *directory) { return listing::read(directory, _kread_index_dir_); }

int fs_rewind_index_dir(DIR *directory) { return listing::rewind(directory, _krewind_index_dir_); }

int fs_close_index_dir(DIR *directory) { return listing::close(directory, _kclose_index_dir_); }

}  // extern "C"
