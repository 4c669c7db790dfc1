/* Debug output and the debugger: the flag that silences _sPrintf and
 * _debugPrintf, the one debug-output semaphore, the 256-byte cut of
 * _sPrintf, failed assertions (standard error, then the debugger, then the
 * program goes on) and _debuggerAssert, also without memory. What reaches
 * the kernel's debug output (the debugger's messages included) is read back
 * from the file that TESSERA_DEBUG_OUTPUT names; the debug stream is
 * standard output, pointed at a scratch file while it is checked. */
#include "runtime_fixtures.h"
#include "test_threads.h"
#include <assert.h>

#define CALL_DEBUGGER 56

static int semaphores_named(const char *name)
{
    sem_info info;
    int32_t cookie = 0;
    int count = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0)
        if (strcmp(info.name, name) == 0)
            count++;
    return count;
}

static int debug_semaphores(void) { return semaphores_named("sdfsdsgd"); }

/* Runs first: nothing has used the debug output yet. */
static void silenced(void)
{
    harness_group("the debug flag");
    CHECK(_debugFlag());
    CHECK_EQ(_rtDebugFlag, 1);
    CHECK(_setDebugFlag(0) == 1);
    CHECK(!_debugFlag());
    CHECK_EQ(_rtDebugFlag, 0);

    harness_group("silenced: _sPrintf and _debugPrintf print nothing, _xdebugPrintf prints");
    debug_output_clear();
    capture_begin(stdout);
    CHECK_EQ(_sPrintf("s %d\n", 1), 0);
    CHECK_EQ(_debugPrintf("d %d\n", 2), 0);
    CHECK_EQ(_xdebugPrintf("x %d\n", 3), 4);
    CHECK_TEXT(capture_end(stdout, 1), "x 3\n");
    CHECK_TEXT(debug_output_text(), "");
    CHECK_EQ(debug_semaphores(), 0);

    CHECK(_setDebugFlag(1) == 0);
    CHECK(_setDebugFlag(1) == 1);
    CHECK_EQ(_rtDebugFlag, 1);
}

/* ---- first use from several threads at once */

enum { RACERS = 8 };
static volatile int32_t racers_ready, racers_go;

static int32_t print_a_line(void *argument)
{
    int index = (int)(intptr_t)argument;
    atomic_add(&racers_ready, 1);
    while (!racers_go) {}
    return _sPrintf("racer %d says hello\n", index);
}

static void first_use_race(void)
{
    harness_group("one debug-output semaphore when threads race to first use");
    CHECK_EQ(debug_semaphores(), 0);
    debug_output_clear();
    thread_ident threads[RACERS];
    for (int i = 0; i < RACERS; i++) {
        threads[i] = spawn_thread(print_a_line, "racer", NORMAL_PRIORITY, (void *)(intptr_t)i);
        CHECK(threads[i] >= 0);
        resume_thread(threads[i]);
    }
    wait_for_word(&racers_ready, RACERS);
    racers_go = 1;
    for (int i = 0; i < RACERS; i++)
        CHECK_EQ(join_thread(threads[i]), 19);
    CHECK_EQ(debug_semaphores(), 1);
    /* Every line arrived whole. */
    const char *text = debug_output_text();
    CHECK_EQ(strlen(text), RACERS * 19);
    for (int i = 0; i < RACERS; i++) {
        char line[32];
        sprintf(line, "racer %d says hello\n", i);
        CHECK(strstr(text, line) != NULL);
    }

    harness_group("the debug printers once the semaphore is there");
    debug_output_clear();
    capture_begin(stdout);
    CHECK_EQ(_sPrintf("a %d %s\n", 5, "b"), 6);
    CHECK_EQ(_debugPrintf("c %x\n", 255), 5);
    CHECK_TEXT(capture_end(stdout, 1), "c ff\n");
    CHECK_TEXT(debug_output_text(), "a 5 b\n");
    CHECK_EQ(debug_semaphores(), 1);
}

/* ---- _sPrintf's 256-byte buffer */

static char long_text[1200];

/* Calls _sPrintf with a guard in the frame just above it. */
static __attribute__((noinline)) int print_guarded(const char *format, const char *argument, int *guard_intact)
{
    volatile unsigned char guard[1024];
    harness_fill((void *)guard, HARNESS_CANARY, sizeof guard);
    int result = _sPrintf(format, argument);
    *guard_intact = harness_untouched((const void *)guard, sizeof guard);
    return result;
}

static void cut_to_the_buffer(void)
{
    harness_group("_sPrintf cuts longer output to its 256-byte buffer");
    for (size_t i = 0; i < sizeof long_text - 1; i++)
        long_text[i] = (char)('a' + i % 26);
    static char format_255[256], format_256[257], format_1000[1001];
    memcpy(format_255, long_text, 255);
    memcpy(format_256, long_text, 256);
    memcpy(format_1000, long_text, 1000);
    static const struct {
        const char *name;
        const char *format;
        const char *argument;
        size_t arrives;
    } rows[] = {
        {"255 characters of format", format_255, NULL, 255},
        {"256 characters of format", format_256, NULL, 255},
        {"1000 characters of format", format_1000, NULL, 255},
        {"a 1199-character argument", "%s", long_text, 255},
        {"a field of 400", "%400s", "right", 255},
        {"a short text after the long ones", "%s", "short\n", 6},
    };
    for (size_t row = 0; row < COUNT_OF(rows); row++) {
        harness_print("  %s\n", rows[row].name);
        debug_output_clear();
        int guard_intact = 0;
        int result = print_guarded(rows[row].format, rows[row].argument, &guard_intact);
        CHECK(guard_intact);
        const char *text = debug_output_text();
        CHECK_EQ(strlen(text), rows[row].arrives);
        CHECK_EQ(result, (int)rows[row].arrives);
        if (rows[row].format[0] != '%')
            CHECK(strncmp(text, rows[row].format, rows[row].arrives) == 0);
        else if (rows[row].argument == long_text)
            CHECK(strncmp(text, long_text, rows[row].arrives) == 0);
        else if (rows[row].arrives == 255)
            CHECK(text[0] == ' ' && text[254] == ' ');
        else
            CHECK_TEXT(text, "short\n");
    }
}

/* ---- assertions */

static void failed_assertion(void)
{
    harness_group("a failed assert: standard error, then the debugger, then on");
    /* Standard error goes to the debug-output file too, so the order of the
     * two shows. */
    debug_output_clear();
    int fd = open(debug_output_path(), O_WRONLY | O_APPEND, 0);
    CHECK(fd >= 0);
    fflush(stderr);
    stderr->descriptor = fd;
    volatile int x = 0;
    volatile int went_on = 0;
    int line = __LINE__; assert(x);
    went_on = 1;
    assert(x == 0); /* holds: nothing */
    stderr->descriptor = 2;
    close(fd);
    CHECK(went_on);
    char expected[512];
    sprintf(expected, "Assertion (x) failed in \"%s\" on line %d\ndebugger: Assertion (x) failed in \"%s\" on line %d\n",
            __FILE__, line, __FILE__, line);
    CHECK_TEXT(debug_output_text(), expected);

    harness_group("a failed assert with a text longer than its 4096-byte buffer");
    static char long_file[6000];
    memset(long_file, 'f', sizeof long_file - 1);
    debug_output_clear();
    capture_begin(stderr);
    __assertion_failed("x", long_file, 12);
    const char *written = capture_end(stderr, 2);
    CHECK_EQ(strlen(written), 4095);
    CHECK(strncmp(written, "Assertion (x) failed in \"fff", 28) == 0);
    CHECK_EQ(strlen(debug_output_text()), 10 + 4095 + 1); /* "debugger: ", the text, a newline */
}

static void debugger_assert(void)
{
    harness_group("_debuggerAssert: its text to the debugger, freed");
    static char long_message[1500];
    memset(long_message, 'm', sizeof long_message - 1);
    static char long_expected[1600];
    sprintf(long_expected, "debugger: Assert failed: File: g.c, Line: -3. %s\n", long_message);
    static const struct {
        const char *file;
        int line;
        const char *message;
        const char *expected;
    } rows[] = {
        {"f.c", 7, "the table is broken", "debugger: Assert failed: File: f.c, Line: 7. the table is broken\n"},
        {"", 0, "", "debugger: Assert failed: File: , Line: 0. \n"},
        {"g.c", -3, long_message, long_expected},
        {NULL, 1, NULL, "debugger: Assert failed: File: (null), Line: 1. (null)\n"},
    };
    for (size_t row = 0; row < COUNT_OF(rows); row++) {
        debug_output_clear();
        struct mstats before = mstats();
        seam_reset();
        CHECK_EQ(_debuggerAssert(rows[row].file, rows[row].line, rows[row].message), 0);
        CHECK_EQ(seam_count(CALL_DEBUGGER), 1);
        struct mstats after = mstats();
        CHECK(before.chunks_used == after.chunks_used && before.bytes_used == after.bytes_used);
        CHECK_TEXT(debug_output_text(), rows[row].expected);
    }
    seam_reset();

    harness_group("_debuggerAssert without memory");
    debug_output_clear();
    exhaust_heap();
    CHECK(malloc(64) == NULL);
    CHECK_EQ(_debuggerAssert("h.c", 8, "no memory"), 0);
    restore_heap();
    CHECK_TEXT(debug_output_text(), "debugger: Assert failed: File: h.c, Line: 8. no memory\n");
}

/* ---- _debugPrintf on a thread that has no errno entry of its own */

static volatile int32_t printed;

/* A thread straight from the kernel: no data block, so its errno word is
 * found only after the thread data code has reported the missing block
 * through _sPrintf. A failed write inside _debugPrintf sets errno while the
 * debug-output semaphore is held. */
static int32_t print_to_a_broken_stdout(void *unused)
{
    (void)unused;
    _debugPrintf("lost\n");
    printed = 1;
    return 0;
}

static void failed_write_inside_debug_printf(void)
{
    harness_group("_debugPrintf whose write fails on a thread without errno entry");
    debug_output_clear();
    fflush(stdout);
    stdout->descriptor = -1;
    thread_ident thread = start_thread(print_to_a_broken_stdout, NULL);
    CHECK(thread >= 0);
    int done = wait_for_word(&printed, 1);
    CHECK(done);
    stdout->descriptor = 1;
    clearerr(stdout);
    if (!done)
        return; /* the thread holds the semaphore for ever */
    CHECK_EQ(join_thread(thread), 0);
    CHECK(debug_output_has("thread_alloc_data: bottom is NULL\n"));
    CHECK_EQ(_sPrintf("after\n"), 6);
    CHECK(debug_output_has("after\n"));
}

int main(void)
{
    CHECK(debug_output_path() != NULL);
    silenced();
    first_use_race();
    cut_to_the_buffer();
    failed_assertion();
    debugger_assert();
    failed_write_inside_debug_printf();
    return harness_finish();
}
