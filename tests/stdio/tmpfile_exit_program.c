/* Temporary files that are still open when the team ends are removed by
 * the closing of the streams at exit. The program makes some, prints their
 * names ("temporary: NAME") and ends; tmpfile_exit_check.cmake checks
 * afterwards that none of the files is left.
 *
 *   (no argument)  main returns
 *   exit           exit() from inside a function, with output still
 *                  buffered; an atexit handler sees the files still there
 *                  (the streams are closed after every handler of the
 *                  program) */
#include "harness.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char names[3][256];

static void remember_name(int index, FILE *stream)
{
    char link[32];
    sprintf(link, "/proc/self/fd/%d", fileno(stream));
    ssize_t length = readlink(link, names[index], sizeof names[index] - 1);
    names[index][length > 0 ? length : 0] = 0;
    harness_print("temporary: %s\n", names[index]);
}

static int exists(const char *name)
{
    struct stat status;
    return stat(name, &status) == 0;
}

static void handler(void)
{
    int present = 0;
    for (int i = 0; i < 3; i++)
        present += exists(names[i]);
    harness_print("> handler sees %d files\n", present);
}

static void end_inside(void)
{
    harness_finish();
    exit(0);
}

int main(int argc, char **argv)
{
    int by_exit = argc > 1 && strcmp(argv[1], "exit") == 0;
    harness_group("temporary files left open at exit");
    FILE *streams[3];
    for (int i = 0; i < 3; i++) {
        streams[i] = tmpfile();
        CHECK(streams[i] != NULL);
        if (!streams[i])
            return harness_finish();
        remember_name(i, streams[i]);
        CHECK(exists(names[i]));
    }
    fputs("flushed", streams[0]);
    fflush(streams[0]);
    fputs("still buffered", streams[1]);
    if (by_exit) {
        CHECK_EQ(atexit(handler), 0);
        end_inside();
    }
    return harness_finish();
}
