/* Output left in a stream's buffer at exit: the stream-closing handler runs
 * after every handler the program registered (their output included) and
 * writes it out; _exit writes nothing. The mode is the first argument:
 *   (none)        print, register handlers, return from main
 *   _exit         the same, but end with _exit
 *   atexit-first  register a handler before any output (the set-up then
 *                 runs from atexit) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void first(void)
{
    printf("[handler 1]");
}

static void second(void)
{
    printf("[handler 2]");
}

static void nothing(void)
{
}

int main(int argc, char **argv)
{
    static char buffer[1024];
    const char *mode = argc > 1 ? argv[1] : "";
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    if (strcmp(mode, "atexit-first") == 0) {
        atexit(first);
        return 0;
    }
    printf("[main]");
    atexit(first);
    atexit(second);
    /* The stream-closing handler holds one of the 64 entries. */
    int registered = 2;
    while (atexit(nothing) == 0)
        registered++;
    printf("[%d]", registered);
    if (strcmp(mode, "_exit") == 0)
        _exit(0);
    return 0;
}
