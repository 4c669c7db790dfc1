// Reads one variable of the team's environment without changing anything:
// the library's own readers of TZ and HOME use it.
#pragma once

// The value of `name` in `environ` ("name=value"), or null when the
// variable is not set.
const char *environment_value(const char *name);
