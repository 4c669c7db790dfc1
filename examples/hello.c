/* The first program on tessera: writes a greeting, and a farewell from an
 * exit handler, then ends through exit. */
#include <stdlib.h>
#include <unistd.h>

#define SAY(text) write(STDOUT_FILENO, text, sizeof text - 1)

static void farewell(void)
{
    SAY("goodbye from an exit handler\n");
}

int main(void)
{
    atexit(farewell);
    SAY("hello from tessera\n");
    exit(0);
}
