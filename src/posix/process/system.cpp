// system: the shell as a new team (not a fork), waited for.
#include <native.h>
#include <status.h>
#include <stdlib.h>

extern "C" int system(const char *command) {
    if (!command || !*command) return 0;
    const char *arguments[] = {"/bin/sh", "-c", command, nullptr};
    thread_ident team = load_image(3, arguments, (const char **)environ);
    if (team < 0) return team;
    status_code exit_value = 0, result;
    do {
        result = wait_for_thread(team, &exit_value);
    } while (result == ERR_INTERRUPTED);
    return result < 0 ? result : exit_value;
}
