// How a team ends, one scenario per run (the mode is the first argument):
// the exit-handler table, exit and atexit from inside a handler, _exit,
// abort with SIGABRT ignored, handled or left at its default, and a failed
// creation of the library semaphores. CMakeLists.txt names the trace and the
// exit status each scenario must end with.
//
// The program has one static object whose destructor traces: static
// destructors run in the termination routines, before the library runs the
// exit handlers, so it shows where the handlers sit and that nothing runs
// twice when a handler re-enters exit.
#include "harness.h"
#include "fixtures/trace.h"
#include <native.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

void handler_must_not_run();
bool destructor_uses_library_semaphores;

struct Witness {
    ~Witness()
    {
        TRACE("destructor program");
        if (destructor_uses_library_semaphores && atexit(handler_must_not_run) == 0)
            TRACE("atexit on the way out returned 0");
    }
};

Witness witness;

bool same_text(const char *a, const char *b)
{
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

bool starts_with(const char *text, const char *head)
{
    while (*head && *text == *head) text++, head++;
    return !*head;
}

// ----- last registered first, and the status main returns -----

void handler_1() { TRACE("handler 1"); }
void handler_2() { TRACE("handler 2"); }
void handler_3() { TRACE("handler 3"); }

// A null handler is registered like any other and runs as nothing.
int run_in_reverse_order()
{
    CHECK_EQ(atexit(handler_1), 0);
    CHECK_EQ(atexit(nullptr), 0);
    CHECK_EQ(atexit(handler_2), 0);
    CHECK_EQ(atexit(handler_3), 0);
    return 3;
}

// ----- the table's limit -----
//
// The table has 64 entries. The stream layer's closing handler takes one of
// them on the first atexit of a team once streams exist, leaving 63 for the
// program; until then the program has all 64. So the program registers
// distinct handlers until atexit refuses, expects 63 or 64, and checks that
// exactly those ran, last registered first, and none that was refused.

constexpr int handlers_probed = 66;
void (*numbered_handlers[handlers_probed])();
int registered_count;
int run_order[handlers_probed];
int run_count;

template <int N> void numbered_handler()
{
    if (N >= registered_count) {
        TRACE("a refused handler ran");
        return;
    }
    run_order[run_count++] = N;
    if (run_count < registered_count) return;
    bool in_reverse = true;
    for (int i = 0; i < run_count; i++)
        if (run_order[i] != registered_count - 1 - i) in_reverse = false;
    if (in_reverse)
        TRACE("every registered handler ran once, last registered first");
    else
        TRACE("the registered handlers ran out of order");
}

template <int N> void fill_numbered_handlers()
{
    numbered_handlers[N] = numbered_handler<N>;
    if constexpr (N > 0) fill_numbered_handlers<N - 1>();
}

int run_up_to_the_limit()
{
    fill_numbered_handlers<handlers_probed - 1>();
    while (registered_count < handlers_probed && atexit(numbered_handlers[registered_count]) == 0)
        registered_count++;
    CHECK(registered_count == 63 || registered_count == 64);
    // A full table keeps refusing.
    CHECK_EQ(atexit(numbered_handlers[registered_count + 1]), -1);
    return 0;
}

// ----- atexit and exit from inside a handler -----

void handler_a() { TRACE("handler A"); }
void handler_c() { TRACE("handler C"); }

void handler_b_registers()
{
    TRACE("handler B");
    if (atexit(handler_c) == 0) TRACE("atexit inside a handler returned 0");
}

void handler_b_exits()
{
    TRACE("handler B");
    exit(7);
}

int run_nested_atexit()
{
    CHECK_EQ(atexit(handler_a), 0);
    CHECK_EQ(atexit(handler_b_registers), 0);
    return 0;
}

int run_nested_exit()
{
    CHECK_EQ(atexit(handler_a), 0);
    CHECK_EQ(atexit(handler_b_exits), 0);
    CHECK_EQ(atexit(handler_c), 0);
    return 0;
}

// ----- a handler that waits for a thread that registers a handler -----
//
// Handlers run with the table's semaphore given back: the thread's atexit
// does not wait for the handler that waits for the thread, and the handler
// it registers runs next.

void handler_late() { TRACE("handler registered by the thread"); }

int32_t register_from_a_thread(void *)
{
    if (atexit(handler_late) == 0) TRACE("the thread's atexit returned 0");
    return 0;
}

void handler_waits_for_a_thread()
{
    TRACE("handler waits for a thread");
    thread_ident thread = spawn_thread(register_from_a_thread, "registers a handler", NORMAL_PRIORITY, nullptr);
    status_code value = -1;
    if (thread < 0 || resume_thread(thread) != 0 || wait_for_thread(thread, &value) != 0)
        TRACE("the thread could not be run");
}

int run_handler_waits_for_a_thread()
{
    CHECK_EQ(atexit(handler_a), 0);
    CHECK_EQ(atexit(handler_waits_for_a_thread), 0);
    return 0;
}

// ----- exit while other threads allocate and write -----
//
// Nothing stops the other threads while the team ends: the heap must stay
// usable under them and their streams must not be pulled away under their
// feet, and the team ends with exit's status. Each thread works from a
// seed of its own.

// Eight threads: with fewer, the end of the team rarely meets one inside
// the heap.
constexpr int busy_threads = 8;
FILE *busy_stream;

int32_t allocate_forever(void *argument)
{
    uint32_t seed = (uint32_t)(uintptr_t)argument * 2654435761u + 1;
    void *blocks[32] = {};
    for (;;) {
        seed = seed * 1103515245u + 12345u;
        int slot = (int)((seed >> 8) % 32);
        free(blocks[slot]);
        size_t size = (seed >> 4) % 4 == 0 ? (seed >> 12) % 20000 : (seed >> 12) % 300;
        blocks[slot] = malloc(size + 1);
        if (blocks[slot]) ((unsigned char *)blocks[slot])[size] = (unsigned char)seed;
        // One thread also writes to a stream that the end of the team
        // closes.
        if ((uintptr_t)argument == 1 && (seed & 15) == 0)
            fprintf(busy_stream, "thread %u block %u\n", (unsigned)(uintptr_t)argument, (unsigned)size);
    }
}

int run_exit_while_allocating()
{
    char name[64];
    sprintf(name, "/tmp/tessera-exit-busy-%d", (int)getpid());
    busy_stream = fopen(name, "w");
    CHECK(busy_stream != nullptr);
    unlink(name);
    for (int i = 0; i < busy_threads; i++) {
        thread_ident thread = spawn_thread(allocate_forever, "allocates", NORMAL_PRIORITY, (void *)(uintptr_t)(i + 1));
        CHECK(thread > 0);
        resume_thread(thread);
    }
    snooze(20000);
    harness_finish();
    exit(42);
}

// ----- the heap after the library's termination -----
//
// The library's termination routine runs (called here by its address, as
// exit would call it), and threads go on allocating before the team ends:
// blocks made before keep their contents and are never handed out again,
// and threads that contend for the heap lock still exclude each other.

constexpr int late_threads = 4;
constexpr int late_rounds = 1500;

int32_t allocate_and_check(void *argument)
{
    auto mark = (unsigned char)(uintptr_t)argument;
    uint32_t seed = mark * 7919u;
    int32_t damaged = 0;
    unsigned char *blocks[16] = {};
    size_t sizes[16] = {};
    for (int round = 0; round < late_rounds; round++) {
        seed = seed * 1103515245u + 12345u;
        int slot = (int)((seed >> 8) % 16);
        if (blocks[slot]) {
            for (size_t k = 0; k < sizes[slot]; k++) damaged += blocks[slot][k] != mark;
            free(blocks[slot]);
        }
        sizes[slot] = 1 + (seed >> 12) % 600;
        blocks[slot] = (unsigned char *)malloc(sizes[slot]);
        if (!blocks[slot]) {
            damaged++;
            continue;
        }
        for (size_t k = 0; k < sizes[slot]; k++) blocks[slot][k] = mark;
    }
    for (unsigned char *block : blocks) free(block);
    return damaged;
}

bool ends_with(const char *text, const char *tail)
{
    const char *end = text;
    while (*end) end++;
    const char *tail_end = tail;
    while (*tail_end) tail_end++;
    while (tail_end > tail && end > text && *--end == *--tail_end) {}
    return tail_end == tail && end >= text && *end == *tail_end;
}

int run_heap_after_termination()
{
    auto *before = (unsigned char *)malloc(100);
    for (int i = 0; i < 100; i++) before[i] = 0x77;
    image_info info;
    int32_t cookie = 0;
    uint32_t library_term = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0)
        if (ends_with(info.name, "tessera.so")) library_term = info.term_routine;
    CHECK(library_term != 0);
    if (library_term == 0) return 0;
    ((int (*)(void))library_term)();
    TRACE("the library's termination ran");

    // A new block lies outside the old one, which kept its bytes.
    auto *after = (unsigned char *)malloc(100);
    CHECK(after != nullptr);
    CHECK(after + 100 <= before || after >= before + 100);
    int kept = 0;
    for (int i = 0; i < 100; i++) kept += before[i] == 0x77;
    CHECK_EQ(kept, 100);
    free(after);
    free(before);

    thread_ident threads[late_threads];
    for (int i = 0; i < late_threads; i++) {
        threads[i] = spawn_thread(allocate_and_check, "late allocator", NORMAL_PRIORITY, (void *)(uintptr_t)(i + 1));
        CHECK(threads[i] > 0);
        resume_thread(threads[i]);
    }
    for (int i = 0; i < late_threads; i++) {
        status_code damaged = -1;
        CHECK_EQ(wait_for_thread(threads[i], &damaged), 0);
        CHECK_EQ(damaged, 0);
    }
    harness_finish();
    _exit(9);
}

// ----- _exit -----

void handler_must_not_run() { TRACE("an exit handler ran"); }

int run_underscore_exit()
{
    CHECK_EQ(atexit(handler_must_not_run), 0);
    harness_finish();
    _exit(5);
}

// ----- abort -----

void on_abort_signal(int number)
{
    if (number == SIGABRT)
        TRACE("SIGABRT handler got 6");
    else
        TRACE("SIGABRT handler got another number");
}

void set_abort_action(__signal_func_ptr handler)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    CHECK_EQ(sigaction(SIGABRT, &action, nullptr), 0);
}

int run_abort(__signal_func_ptr handler)
{
    if (handler != SIG_DFL) set_abort_action(handler);
    CHECK_EQ(atexit(handler_must_not_run), 0);
    harness_finish();
    abort();
}

// ----- the library semaphores cannot all be made -----
//
// Fills the kernel's semaphore table and frees two slots, so the first use
// of the library semaphores makes #0 and #1 and fails on #2. The library
// must delete the two it made and abort. The SIGABRT handler, which runs
// inside abort, looks for what is left and uses the library semaphores
// (through atexit); abort goes on into exit, where the program's static
// destructor uses them once more. Neither use may wait for the creation
// that failed, nor abort again.

void on_abort_look_for_library_semaphores(int number)
{
    on_abort_signal(number);
    sem_info info;
    int32_t cookie = 0;
    bool left = false;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0)
        if (starts_with(info.name, "ANSI C Library Semaphore")) left = true;
    if (left)
        TRACE("library semaphores left behind");
    else
        TRACE("no library semaphore left");
    if (atexit(handler_must_not_run) == 0) TRACE("atexit in the SIGABRT handler returned 0");
}

int run_semaphore_failure()
{
    set_abort_action(on_abort_look_for_library_semaphores);
    sem_ident previous = -1, last = -1;
    for (;;) {
        sem_ident made = create_sem(0, "filler");
        if (made < 0) break;
        previous = last;
        last = made;
    }
    CHECK(previous >= 0);
    CHECK_EQ(delete_sem(last), 0);
    CHECK_EQ(delete_sem(previous), 0);
    destructor_uses_library_semaphores = true;
    harness_finish();
    atexit(handler_must_not_run);  // the first use of the library semaphores
    TRACE("atexit returned");
    return 0;
}

struct Scenario {
    const char *mode;
    int (*run)();
};

const Scenario scenarios[] = {
    {"reverse-order", run_in_reverse_order},
    {"limit", run_up_to_the_limit},
    {"nested-atexit", run_nested_atexit},
    {"nested-exit", run_nested_exit},
    {"underscore-exit", run_underscore_exit},
    {"abort-ignored", [] { return run_abort(SIG_IGN); }},
    {"abort-handled", [] { return run_abort(on_abort_signal); }},
    {"abort-default", [] { return run_abort(SIG_DFL); }},
    {"semaphore-failure", run_semaphore_failure},
    {"handler-waits-for-a-thread", run_handler_waits_for_a_thread},
    {"exit-while-allocating", run_exit_while_allocating},
    {"heap-after-termination", run_heap_after_termination},
};

}  // namespace

int main(int argc, char **argv)
{
    TRACE("main");
    for (const Scenario &scenario : scenarios) {
        if (argc < 2 || !same_text(argv[1], scenario.mode)) continue;
        int status = scenario.run();
        return harness_finish() == 0 ? status : 100;
    }
    harness_print("unknown scenario\n");
    return 100;
}
