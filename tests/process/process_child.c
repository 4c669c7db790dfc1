/* The child program of the process tests. Its first argument says what to
 * do:
 *   exit N        end with status N
 *   print TEXT    write TEXT and a newline to standard output
 *   upper         copy standard input to standard output in capitals
 *   arguments     print every argument and the variable PROCESS_MARK, then
 *                 end with the argument count
 *   signal N      send signal N to itself
 *   clock         print the system clock and every environment entry
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <native.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2) return 100;
    const char *what = argv[1];
    if (!strcmp(what, "exit") && argc > 2) return atoi(argv[2]);
    if (!strcmp(what, "print") && argc > 2) {
        printf("%s\n", argv[2]);
        return 0;
    }
    if (!strcmp(what, "upper")) {
        char buffer[256];
        ssize_t got;
        while ((got = read(0, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < got; i++)
                if (buffer[i] >= 'a' && buffer[i] <= 'z') buffer[i] -= 'a' - 'A';
            write(1, buffer, (size_t)got);
        }
        return 0;
    }
    if (!strcmp(what, "arguments")) {
        for (int i = 0; i < argc; i++) printf("[%s]", argv[i]);
        const char *mark = getenv("PROCESS_MARK");
        printf("{%s}\n", mark ? mark : "");
        return argc;
    }
    if (!strcmp(what, "signal") && argc > 2) {
        kill(getpid(), atoi(argv[2]));
        return 101;
    }
    if (!strcmp(what, "clock")) {
        printf("%lld", (long long)system_time());
        for (char **entry = environ; *entry; entry++) printf(" %s", *entry);
        printf("\n");
        return 0;
    }
    return 102;
}
