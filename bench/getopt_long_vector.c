/* getopt_long over a vector of 4000 elements: long options (abbreviated,
 * with "=" arguments and separate ones), clustered short options, and the
 * same with an operand after every few options, which the parser moves
 * behind the options. The vector is restored before each scan. */
#include <getopt.h>
#include <string.h>
#include "timer.h"

#define ELEMENTS 4000
#define SCANS 60

/* Each long option maps to the letter of its short form in the optstring, so both spellings are
   counted alike. */
static const struct option long_options[] = {
    {"verbose", no_argument, 0, 'v'},
    {"version", no_argument, 0, 'V'},
    {"output", required_argument, 0, 'o'},
    {"level", optional_argument, 0, 'l'},
    {"jobs", required_argument, 0, 'j'},
    {"keep-going", no_argument, 0, 'k'},
    {"directory", required_argument, 0, 'C'},
    {"quiet", no_argument, 0, 'q'},
    {0, 0, 0, 0},
};
/* "--outp" and "--keep" are abbreviations that match only "output" and "keep-going". "--level"
   takes an optional argument, so it takes none from the next element. "/tmp" and "out" only ever
   appear as arguments of the entry before them. */
static const char *const options[] = {
    "--verbose", "--outp=file.o", "--level", "--level=3", "-vq", "-kj4", "--keep",
    "--directory", "/tmp", "-o", "out", "--jobs=8", "--quiet", "-Cdir",
};
/* getopt_long permutes the vector it is given, so each scan works on vector, which is copied from
   the untouched original. */
static char *original[ELEMENTS + 1], *vector[ELEMENTS + 1];
static int argc, expected;

static void build(int operand_every)
{
    int index = 0, since = 0, count = 0;
    original[index++] = "prog";
    /* The loop can end with index at ELEMENTS, when an option and its argument are added from
       ELEMENTS - 2; the null then goes in the extra slot. */
    while (index < ELEMENTS - 1) {
        const char *option = options[count++ % (sizeof options / sizeof options[0])];
        original[index++] = (char *)option;
        if (strcmp(option, "--directory") == 0 || strcmp(option, "-o") == 0)
            original[index++] = (char *)options[(count++) % (sizeof options / sizeof options[0])];
        /* With operand_every 4, "operand" follows every fourth option, but only while room remains
           before ELEMENTS - 1. */
        if (operand_every && ++since == operand_every && index < ELEMENTS - 1) {
            original[index++] = "operand";
            since = 0;
        }
    }
    argc = index;
    original[argc] = 0;
}

static int scan(void)
{
    int found = 0, result;
    memcpy(vector, original, (argc + 1) * sizeof vector[0]);
    /* optind 0 asks the parser for a full restart, including its permutation state; opterr 0
       silences the messages for '?'. */
    optind = 0;
    opterr = 0;
    while ((result = getopt_long(argc, vector, "vVo:l::j:kC:q", long_options, 0)) != -1)
        found += result != '?';
    return found;
}

static void scans(void)
{
    int round;
    for (round = 0; round < SCANS; round++)
        if (scan() != expected)
            bench_fail("getopt_long found a different number of options");
}

int main(void)
{
    build(0);
    /* expected comes from an untimed first scan, and each timed scan must match it. */
    expected = scan();
    bench_run("options-4000x60", scans);
    build(4);
    expected = scan();
    /* After the scan, optind is the first element that is not an option; with permutation the
       operands have been gathered from there on. */
    if (strcmp(vector[optind], "operand") != 0)
        bench_fail("the operands did not end up behind the options");
    bench_run("operands-4000x60", scans);
    bench_sink += expected;
    return 0;
}
