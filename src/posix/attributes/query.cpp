// Queries, listed like a directory. A live query always carries the live
// flag; a plain one passes zeros for the port and token.
#include "posix/attributes/listing.h"
#include <fs_query.h>

extern "C" {

DIR *fs_open_query(dev_t device, const char *query, uint32_t flags) {
    return listing::open([=] { return _kopen_query_(device, query, flags, 0, 0, 1); });
}

DIR *fs_open_live_query(dev_t device, const char *query, uint32_t flags, port_ident port,
                        int32_t token) {
    return listing::open([=] { return _kopen_query_(device, query, flags | QUERY_LIVE, port, token, 1); });
}

struct dirent *fs_read_query(DIR *directory) { return listing::read(directory, _kread_query_); }

int fs_close_query(DIR *directory) { return listing::close(directory, _kclose_query_); }

}  // extern "C"
