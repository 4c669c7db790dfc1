/* strstr over a 100 KB text: the hard case for a naive search (a text of
 * one letter and a 2 KB needle of that letter ending in another, so every
 * position matches almost the whole needle), and the common one (a
 * 16-letter needle in varied text, found near the end). */
#include <string.h>
#include "timer.h"

#define TEXT 100000
#define LONG_NEEDLE 2048
#define SHORT_NEEDLE 16

static char text[TEXT + 1];
static char needle[LONG_NEEDLE + 1];

static void search(int rounds, const char *expected)
{
    int round;
    for (round = 0; round < rounds; round++) {
        char *found = strstr(text, needle);
        if (found != expected)
            bench_fail("strstr found the wrong place");
        bench_sink += (unsigned long)found;
    }
}

static void long_needle(void)
{
    memset(text, 'a', TEXT);
    text[TEXT] = 0;
    memset(needle, 'a', LONG_NEEDLE - 1);
    needle[LONG_NEEDLE - 1] = 'b';
    needle[LONG_NEEDLE] = 0;
    search(20, NULL);
}

static void short_needle(void)
{
    int index;
    for (index = 0; index < TEXT; index++)
        text[index] = (char)('a' + bench_random() % 8);
    text[TEXT] = 0;
    /* a needle that cannot occur by chance, placed near the end */
    for (index = 0; index < SHORT_NEEDLE; index++)
        needle[index] = (char)('i' + index % 4);
    needle[SHORT_NEEDLE] = 0;
    memcpy(text + TEXT - 100, needle, SHORT_NEEDLE);
    search(200, text + TEXT - 100);
}

int main(void)
{
    bench_run("text100k-needle2k", long_needle);
    bench_run("text100k-needle16", short_needle);
    return 0;
}
