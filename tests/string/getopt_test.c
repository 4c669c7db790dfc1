/* Option parsing: each case runs one whole scan and compares what every call
 * returned (with optarg), the final optind, the permuted vector and the
 * messages written to standard error, which goes to a scratch file. A
 * seeded run over random vectors checks that the engine never reads or
 * writes outside the vector and only ever permutes it. */
#include "harness.h"
#include <fcntl.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* ---- standard error into a scratch file */

static int error_file = -1;
static char error_name[64];

static void capture_errors(void)
{
    sprintf(error_name, "/tmp/tessera-getopt-%d", (int)getpid());
    error_file = open(error_name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    dup2(error_file, 2);
}

static void clear_errors(void)
{
    ftruncate(2, 0);
    lseek(2, 0, SEEK_SET);
}

static const char *errors_written(void)
{
    static char text[2048];
    ssize_t length = read_pos(error_file, 0, text, sizeof text - 1);
    text[length > 0 ? length : 0] = 0;
    return text;
}

/* ---- fixtures */

static int flag_word;
static const struct option long_options[] = {
    {"verbose", no_argument, NULL, 'v'},     {"version", no_argument, NULL, 'V'},
    {"file", required_argument, NULL, 'f'},  {"color", optional_argument, NULL, 'c'},
    {"flag", no_argument, &flag_word, 7},    {"quiet", no_argument, NULL, 'q'},
    {NULL, 0, NULL, 0},
};
/* "ver" matches exactly although it is a prefix of two earlier names. */
static const struct option exact_options[] = {
    {"verbose", no_argument, NULL, 'v'},
    {"version", no_argument, NULL, 'V'},
    {"ver", no_argument, NULL, 'R'},
    {NULL, 0, NULL, 0},
};

static char *plain_environment[] = {"HOME=/h", NULL};
static char *posix_environment[] = {"HOME=/h", "POSIXLY_CORRECT=1", NULL};

enum Form { SHORT, LONG, LONG_ONLY, LONG_EXACT };

/* Splits `text` at blanks into `vector` (element 0 is "prog"). */
static int make_vector(const char *text, char *storage, char **vector)
{
    int count = 0;
    vector[count++] = "prog";
    strcpy(storage, text);
    for (char *word = strtok(storage, " "); word; word = strtok(NULL, " "))
        vector[count++] = word;
    vector[count] = NULL;
    return count;
}

static void append(char *trace, const char *text)
{
    strcat(trace, text);
}

static void append_result(char *trace, int result, int longindex)
{
    char word[32];
    if (result == '?' || result == ':' || (result > ' ' && result < 127))
        sprintf(word, "%c", result);
    else
        sprintf(word, "#%d", result);
    append(trace, word);
    if (longindex >= 0) {
        sprintf(word, "[%d]", longindex);
        append(trace, word);
    }
    if (optarg) {
        append(trace, "=");
        append(trace, optarg);
    }
    append(trace, " ");
}

/* One scan: "results | optind | vector". */
static const char *run_scan(enum Form form, const char *optstring, const char *arguments)
{
    static char storage[256], trace[512];
    char *vector[32];
    int argc = make_vector(arguments, storage, vector);
    trace[0] = 0;
    optind = 0;
    for (int calls = 0; calls < 40; calls++) {
        int longindex = -1, result;
        switch (form) {
        case SHORT: result = getopt(argc, vector, optstring); break;
        case LONG: result = getopt_long(argc, vector, optstring, long_options, &longindex); break;
        case LONG_EXACT: result = getopt_long(argc, vector, optstring, exact_options, &longindex); break;
        default: result = getopt_long_only(argc, vector, optstring, long_options, &longindex); break;
        }
        if (result == -1)
            break;
        append_result(trace, result, longindex);
    }
    char word[16];
    sprintf(word, "| %d |", optind);
    append(trace, word);
    for (int i = 1; i < argc; i++) {
        append(trace, " ");
        append(trace, vector[i]);
    }
    return trace;
}

struct ScanCase {
    enum Form form;
    const char *optstring, *arguments;
    const char *trace;
    const char *errors;
};

static void run_cases(const char *group, const struct ScanCase *cases, size_t count)
{
    harness_group(group);
    for (size_t i = 0; i < count; i++) {
        clear_errors();
        const char *trace = run_scan(cases[i].form, cases[i].optstring, cases[i].arguments);
        CHECK_TEXT(trace, cases[i].trace);
        CHECK_TEXT(errors_written(), cases[i].errors);
        if (strcmp(trace, cases[i].trace) != 0)
            harness_print("  case %d: %s %s\n", (int)i, cases[i].optstring, cases[i].arguments);
    }
}

static void short_options(void)
{
    static const struct ScanCase cases[] = {
        /* Permutation: operands move behind the options, optind at the first. */
        {SHORT, "ab:", "x -a -b val y", "a b=val | 4 | -a -b val x y", ""},
        {SHORT, "ab:", "x y -a z -b v w", "a b=v | 4 | -a -b v x y z w", ""},
        {SHORT, "ab:", "-a x", "a | 2 | -a x", ""},
        {SHORT, "ab:", "x y", "| 1 | x y", ""},
        {SHORT, "ab:", "", "| 1 |", ""},
        /* Return in order: operands come back as option 1. */
        {SHORT, "-ab:", "x -a -b val y", "#1=x a b=val #1=y | 6 | x -a -b val y", ""},
        /* Require order. */
        {SHORT, "+ab:", "x -a", "| 1 | x -a", ""},
        {SHORT, "+ab:", "-a x -b v", "a | 2 | -a x -b v", ""},
        /* "--" ends the options; a lone "-" is an operand. */
        {SHORT, "ab", "-a -- -b", "a | 3 | -a -- -b", ""},
        {SHORT, "ab", "x -a -- -b y", "a | 3 | -a -- x -b y", ""},
        {SHORT, "ab", "-a - -b", "a b | 3 | -a -b -", ""},
        {SHORT, "ab", "--", "| 2 | --", ""},
        /* Clusters and arguments in the same element or the next. */
        {SHORT, "ab:", "-ab", "a ? | 2 | -ab", "prog: option requires an argument -- b\n"},
        {SHORT, "ab:", "-abval", "a b=val | 2 | -abval", ""},
        {SHORT, "ab:", "-bval -b -a", "b=val b=-a | 4 | -bval -b -a", ""},
        {SHORT, "abc", "-abc -ca", "a b c c a | 3 | -abc -ca", ""},
        /* An optional argument only from the same element. */
        {SHORT, "o::", "-o val", "o | 2 | -o val", ""},
        {SHORT, "o::", "-oval", "o=val | 2 | -oval", ""},
        /* Unknown options, ":" itself, and missing arguments. */
        {SHORT, "ab:", "-x -a", "? a | 3 | -x -a", "prog: invalid option -- x\n"},
        {SHORT, "a:b", "-:", "? | 2 | -:", "prog: invalid option -- :\n"},
        {SHORT, ":ab:", "-b", ": | 2 | -b", "prog: option requires an argument -- b\n"},
        {SHORT, "+:ab:", "-a -b", "a : | 3 | -a -b", "prog: option requires an argument -- b\n"},
        {SHORT, "-:b:", "-b", ": | 2 | -b", "prog: option requires an argument -- b\n"},
        /* The ordering character is not an option character. */
        {SHORT, "+a", "-+", "? | 2 | -+", "prog: invalid option -- +\n"},
        {SHORT, "-a", "-a --x", "a ? ? | 3 | -a --x", "prog: invalid option -- -\nprog: invalid option -- x\n"},
    };
    run_cases("getopt", cases, COUNT_OF(cases));

    harness_group("getopt details");
    /* optopt names the option of an error. */
    char *vector[] = {"prog", "-z", NULL};
    optind = 0;
    CHECK_EQ(getopt(2, vector, "a"), '?');
    CHECK_EQ(optopt, 'z');
    char *missing[] = {"prog", "-b", NULL};
    optind = 0;
    CHECK_EQ(getopt(2, missing, "b:"), '?');
    CHECK_EQ(optopt, 'b');

    /* opterr = 0 silences every message but not the results. */
    static const struct ScanCase quiet[] = {
        {SHORT, "b:", "-x -b", "? ? | 3 | -x -b", ""},
        {LONG, "", "--ver --verbose=1 --nope --file", "? ? ? ? | 5 | --ver --verbose=1 --nope --file", ""},
    };
    opterr = 0;
    run_cases("opterr 0", quiet, COUNT_OF(quiet));
    opterr = 1;
}

static void posixly_correct(void)
{
    static const struct ScanCase cases[] = {
        {SHORT, "ab:", "x -a -b val y", "| 1 | x -a -b val y", ""},
        {SHORT, "ab:", "-x", "? | 2 | -x", "prog: illegal option -- x\n"},
        /* A leading "-" still returns operands in order. */
        {SHORT, "-a", "x -a", "#1=x a | 3 | x -a", ""},
    };
    environ = posix_environment;
    run_cases("POSIXLY_CORRECT", cases, COUNT_OF(cases));
    environ = plain_environment;
}

static void long_forms(void)
{
    static const struct ScanCase cases[] = {
        {LONG, "vq", "--verbose", "v[0] | 2 | --verbose", ""},
        /* Unique prefixes are accepted; shared ones are ambiguous. */
        {LONG, "", "--verb --fi x --q", "v[0] f[2]=x q[5] | 5 | --verb --fi x --q", ""},
        {LONG, "", "--ver", "? | 2 | --ver", "prog: option `--ver' is ambiguous\n"},
        {LONG, "", "--f=x", "? | 2 | --f=x", "prog: option `--f=x' is ambiguous\n"},
        {LONG_EXACT, "", "--ver --verb", "R[2] v[0] | 3 | --ver --verb", ""},
        {LONG_EXACT, "", "--ve", "? | 2 | --ve", "prog: option `--ve' is ambiguous\n"},
        /* Arguments: after "=", in the next element, optional ones only after "=". */
        {LONG, "", "--file=a.txt --file b --file=", "f[2]=a.txt f[2]=b f[2]= | 5 | --file=a.txt --file b --file=",
         ""},
        {LONG, "", "--color --color=red x", "c[3] c[3]=red | 3 | --color --color=red x", ""},
        {LONG, "", "--verbose=1", "? | 2 | --verbose=1", "prog: option `--verbose' doesn't allow an argument\n"},
        {LONG, "", "--file", "? | 2 | --file", "prog: option `--file' requires an argument\n"},
        {LONG, ":", "--file", ": | 2 | --file", "prog: option `--file' requires an argument\n"},
        {LONG, "", "--nope=3 --verbose", "? v[0] | 3 | --nope=3 --verbose", "prog: unrecognized option `--nope=3'\n"},
        /* A flag pointer: val stored there, 0 returned. */
        {LONG, "", "--flag", "#0[4] | 2 | --flag", ""},
        /* Permutation with long options. */
        {LONG, "a", "x --file y z -a", "f[2]=y a | 4 | --file y -a x z", ""},
        /* Single-dash long forms: -verbose, unknown ones, short fallback. */
        /* Inside a cluster longer than two characters the rest of the
         * cluster is tried as a long name first: "q" names quiet. */
        {LONG_ONLY, "vq", "-verbose -q -vq", "v[0] q v q[5] | 4 | -verbose -q -vq", ""},
        {LONG_ONLY, "", "-fi x -file=y", "f[2]=x f[2]=y | 4 | -fi x -file=y", ""},
        {LONG_ONLY, "", "-nope", "? | 2 | -nope", "prog: unrecognized option `-nope'\n"},
        {LONG_ONLY, "", "-quiet=1", "? | 2 | -quiet=1", "prog: option `-quiet' doesn't allow an argument\n"},
        {LONG_ONLY, "", "-ver", "? | 2 | -ver", "prog: option `-ver' is ambiguous\n"},
        {LONG_ONLY, "", "--verbose -q", "v[0] q[5] | 3 | --verbose -q", ""},
        /* Without long forms a "--name" element is a cluster of "-", n, ... */
        {SHORT, "-", "--q", "? ? | 2 | --q", "prog: invalid option -- -\nprog: invalid option -- q\n"},
    };
    run_cases("getopt_long and getopt_long_only", cases, COUNT_OF(cases));
    CHECK_EQ(flag_word, 7);
}

/* ---- random vectors */

static uint32_t seed = 0x2545F491;
static uint32_t next_random(void)
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

static void random_vectors(void)
{
    static const char *const optstrings[] = {"ab:c::", "-ab:", "+a:b", ":a:b::", "", "-:x", "+"};
    static const char alphabet[] = "--abcvfq=x:+";
    static char words[24][12];
    char *vector[24 + 4];
    char *original[24];
    harness_group("random vectors");
    int failures = 0;
    for (int round = 0; round < 3000; round++) {
        int argc = 1 + next_random() % 20;
        vector[0] = "prog";
        for (int i = 1; i < argc; i++) {
            int length = next_random() % 10;
            for (int j = 0; j < length; j++)
                words[i][j] = alphabet[next_random() % (sizeof alphabet - 1)];
            words[i][length] = 0;
            vector[i] = words[i];
        }
        /* Past argc: the terminating null and two canaries. */
        vector[argc] = NULL;
        vector[argc + 1] = (char *)0x1;
        vector[argc + 2] = (char *)0x2;
        memcpy(original, vector, argc * sizeof(char *));
        const char *optstring = optstrings[next_random() % COUNT_OF(optstrings)];
        int form = next_random() % 3;
        opterr = next_random() % 2;
        environ = next_random() % 4 ? plain_environment : posix_environment;
        optind = 0;
        int calls = 0, result;
        do {
            if (form == 0)
                result = getopt(argc, vector, optstring);
            else if (form == 1)
                result = getopt_long(argc, vector, optstring, long_options, NULL);
            else
                result = getopt_long_only(argc, vector, optstring, long_options, NULL);
            if (optind < 0 || optind > argc)
                failures++;
            /* optarg, when set, lies inside one of the elements. */
            if (optarg) {
                int inside = 0;
                for (int i = 1; i < argc; i++)
                    if (optarg >= vector[i] && optarg <= vector[i] + strlen(vector[i]))
                        inside = 1;
                if (!inside)
                    failures++;
            }
        } while (result != -1 && ++calls < 200);
        if (calls >= 200)
            failures++;
        if (vector[argc] != NULL || vector[argc + 1] != (char *)0x1 || vector[argc + 2] != (char *)0x2)
            failures++;
        /* The vector holds the same elements, each once. */
        for (int i = 1; i < argc; i++) {
            int found = 0;
            for (int j = 1; j < argc; j++)
                found += vector[j] == original[i];
            if (found != 1)
                failures++;
        }
        clear_errors();
    }
    opterr = 1;
    environ = plain_environment;
    CHECK_EQ(failures, 0);
}

int main(void)
{
    harness_group("initial values");
    CHECK_EQ(optind, 0);
    CHECK_EQ(opterr, 1);
    CHECK_EQ(optopt, '?');
    CHECK(optarg == NULL);
    char *vector[] = {"prog", "x", NULL};
    CHECK_EQ(getopt(2, vector, "a"), -1);
    CHECK_EQ(optind, 1);

    capture_errors();
    environ = plain_environment;
    short_options();
    posixly_correct();
    long_forms();
    random_vectors();
    unlink(error_name);
    return harness_finish();
}
