// Where zone files are: the zone folder of the system's etc directory, and
// the default zone link in the user's settings directory.
#pragma once

namespace zone {

// Writes the path of the zone file for `name` into `path` (name_capacity
// bytes): null means the default zone file, a leading ":" is skipped, a
// name beginning with "/" is used as it is. False when no usable path
// results (too long, unreadable, no settings directory).
bool zone_file_path(const char *name, char *path);

// What the default zone link should hold for `name`: the zone file's path
// for a zone name, so that the link leads to the file; the name itself when
// it is a path already, empty, or too long to join.
void zone_link_target(const char *name, char *target);

// The default zone file (HOME/config/settings/timezone), or null when the
// settings directory is not available.
const char *default_zone_file();

}  // namespace zone
