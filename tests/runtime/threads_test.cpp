// Threads from spawn_thread: the start record, exit values, exit callbacks,
// and errno of every thread that is not the main one, including threads
// whose data block is full or missing and threads that contend on a lock
// and on the heap (the library's lock code is compiled into this test).
// Spawned threads run harness checks only while the main thread waits for
// them; threads that run together report to the main thread instead.
#include "runtime_fixtures.h"
#include "test_threads.h"
#include "support/locks.h"
#include <errno.h>

namespace {

// Call number of the kernel's spawn call in the test seam; seam_last_call, seam_fail and
// seam_count use it to inspect or refuse what spawn_thread passes down.
constexpr uint32_t call_spawn_thread = 45;
// Tag of the data-block entry holding a spawned thread's errno word; look_at_errno compares the
// entry's address with &errno to show errno lives there.
constexpr int32_t tag_errno = 0x72726E6F;  // 'rrno'
constexpr int32_t tag_filler = 0x66696C6C;  // 'fill'

// Only chunks and bytes in use are compared, so the heap may have grown meanwhile and still count
// as unchanged, as long as everything allocated was freed again.
bool same_usage(const struct mstats &before, const struct mstats &after)
{
    return before.chunks_used == after.chunks_used && before.bytes_used == after.bytes_used;
}

// Threads come back suspended (start_record checks THREAD_SUSPENDED), so every caller must resume
// them before joining.
thread_ident spawn(thread_entry function, void *argument)
{
    return spawn_thread(function, "threads test", NORMAL_PRIORITY, argument);
}

// Spawns, resumes and waits; the thread's exit value.
int32_t run_spawned(thread_entry function, void *argument)
{
    // -1000 keeps a failed spawn apart from join_thread's -1 for a failed wait and from the exit
    // values the rows expect.
    thread_ident thread = spawn(function, argument);
    CHECK(thread >= 0);
    if (thread < 0) return -1000;
    CHECK_EQ(resume_thread(thread), 0);
    return join_thread(thread);
}

// Fills a new thread's data block, so that no entry fits any more.
void fill_block() { _thread_data(tag_filler, 1016 - 8); }

// ----- exit values

int32_t return_seven(void *) { return 7; }
// A negative status comes back through join_thread unchanged, not read as a failure.
int32_t return_negative(void *) { return ERR_BAD_VALUE; }
int32_t call_exit_thread(void *)
{
    // exit_thread does not return, so the function needs no return statement, and 42 rather than
    // any result becomes the exit value.
    exit_thread(42);
}

void exit_values()
{
    harness_group("a thread's result, or exit_thread's status, is its exit value");
    static const struct {
        thread_entry function;
        int32_t exit_value;
    } rows[] = {{return_seven, 7}, {return_negative, ERR_BAD_VALUE}, {call_exit_thread, 42}};
    for (const auto &row : rows) CHECK_EQ(run_spawned(row.function, nullptr), row.exit_value);
}

// ----- exit callbacks

struct CallbackTrace {
    char text[16];
    int length;
};

CallbackTrace *trace_of(void *argument) { return (CallbackTrace *)argument; }
void note(void *argument, char letter)
{
    CallbackTrace *trace = trace_of(argument);
    // At most 15 letters are kept and the text stays terminated, so CHECK_TEXT can compare it
    // whatever the callbacks did.
    if (trace->length < 15) trace->text[trace->length++] = letter;
    trace->text[trace->length] = 0;
}
void callback_a(void *argument) { note(argument, 'A'); }
void callback_b(void *argument) { note(argument, 'B'); }
void callback_c(void *argument) { note(argument, 'C'); }
// Registers C while the callbacks run.
void callback_b_registers_c(void *argument)
{
    note(argument, 'B');
    // The expected "BCA" shows that C, added while the list runs, runs next, ahead of the older A.
    _on_exit_thread(callback_c, argument);
}
// Ends the thread from inside a callback.
void callback_b_exits(void *argument)
{
    note(argument, 'B');
    // The row expects 9 instead of the function's 4 and "CBA", so the remaining callback A still
    // runs after this exit_thread.
    exit_thread(9);
}

int32_t register_a_b_and_return(void *argument)
{
    // Registered A then B; both ways of ending expect "BA", newest first.
    _on_exit_thread(callback_a, argument);
    _on_exit_thread(callback_b, argument);
    return 1;
}

int32_t register_a_b_and_exit(void *argument)
{
    _on_exit_thread(callback_a, argument);
    _on_exit_thread(callback_b, argument);
    exit_thread(2);
}

int32_t register_a_b_that_adds_c(void *argument)
{
    _on_exit_thread(callback_a, argument);
    _on_exit_thread(callback_b_registers_c, argument);
    return 3;
}

int32_t register_a_b_that_exits_c(void *argument)
{
    _on_exit_thread(callback_a, argument);
    _on_exit_thread(callback_b_exits, argument);
    _on_exit_thread(callback_c, argument);
    return 4;
}

void exit_callbacks()
{
    harness_group("exit callbacks run newest first, once each, and are freed");
    static const struct {
        const char *name;
        thread_entry function;
        int32_t exit_value;
        const char *order;
        bool all_freed;
    } rows[] = {
        {"the function returns", register_a_b_and_return, 1, "BA", true},
        {"exit_thread", register_a_b_and_exit, 2, "BA", true},
        {"a callback registers another", register_a_b_that_adds_c, 3, "BCA", true},
        // The node of the callback that ends the thread is not freed.
        {"a callback calls exit_thread", register_a_b_that_exits_c, 9, "CBA", false},
    };
    for (const auto &row : rows) {
        harness_print("  %s\n", row.name);
        CallbackTrace trace = {{0}, 0};
        // Usage is sampled before the spawn, so the comparison after the join covers the start
        // record and every callback node.
        struct mstats before = mstats();
        CHECK_EQ(run_spawned(row.function, &trace), row.exit_value);
        CHECK_TEXT(trace.text, row.order);
        if (row.all_freed) CHECK(same_usage(before, mstats()));
    }

    harness_group("exit callbacks of the main thread, run on request");
    CallbackTrace trace = {{0}, 0};
    _on_exit_thread(callback_a, &trace);
    _on_exit_thread(callback_b, &trace);
    // The main thread's callbacks run only on this request. The second call leaves the trace at
    // "BA", so each callback ran once and the list was emptied.
    _thread_do_exit_notification();
    CHECK_TEXT(trace.text, "BA");
    _thread_do_exit_notification();
    CHECK_TEXT(trace.text, "BA");
    // The entry under this tag holds the head of the callback list, which the notification leaves
    // null.
    void **head = (void **)_thread_find_data(0x74646362);
    CHECK(head && *head == nullptr);
}

// ----- spawn_thread and the start record

struct StartRecordView {
    // Mirrors the start of the record spawn_thread passes as the kernel call's fourth argument:
    // the function first, then its argument.
    thread_entry function;
    void *argument;
};

// The exit value echoes the argument, so joining shows the argument reached the thread.
int32_t return_argument(void *argument) { return (int32_t)(intptr_t)argument; }

void start_record()
{
    harness_group("spawn_thread hands the kernel a start record the thread frees");
    struct mstats before = mstats();
    seam_reset();
    static const char name[] = "record test";
    // LOW_PRIORITY differs from the default, so the priority check below shows the value is passed
    // through.
    thread_ident thread = spawn_thread(return_argument, name, LOW_PRIORITY, (void *)77);
    CHECK(thread >= 0);
    SeamTraceEntry call;
    CHECK(seam_last_call(call_spawn_thread, &call));
    // The kernel is given an entry point other than the user's function, which then finds function
    // and argument in the record.
    CHECK(call.arguments[0] != 0 && call.arguments[0] != (uint32_t)return_argument);
    CHECK_EQ(call.arguments[1], (uint32_t)name);
    CHECK_EQ(call.arguments[2], LOW_PRIORITY);
    // The record is read while the thread is still suspended; after resume and join, same_usage
    // shows the thread freed it.
    auto *record = (StartRecordView *)call.arguments[3];
    CHECK(record->function == return_argument);
    CHECK_EQ((intptr_t)record->argument, 77);
    thread_info info;
    CHECK_EQ(_get_thread_info(thread, &info, sizeof info), 0);
    CHECK_EQ(info.state, THREAD_SUSPENDED);
    CHECK_EQ(resume_thread(thread), 0);
    CHECK_EQ(join_thread(thread), 77);
    CHECK(same_usage(before, mstats()));

    harness_group("spawn_thread when the kernel refuses");
    before = mstats();
    seam_reset();
    // One refused call: the kernel's code comes back as is, the call is made exactly once, and the
    // record allocated for it is freed again.
    seam_fail(call_spawn_thread, ERR_NO_MORE_THREADS, 1);
    CHECK_EQ(spawn_thread(return_argument, name, NORMAL_PRIORITY, nullptr), ERR_NO_MORE_THREADS);
    CHECK_EQ(seam_count(call_spawn_thread), 1);
    CHECK(same_usage(before, mstats()));
    seam_reset();

    harness_group("spawn_thread without a function");
    // A null function is refused before any kernel call or allocation.
    CHECK_EQ(spawn_thread(nullptr, name, NORMAL_PRIORITY, nullptr), ERR_BAD_VALUE);
    CHECK_EQ(seam_count(call_spawn_thread), 0);
    CHECK(same_usage(before, mstats()));
}

void without_memory()
{
    harness_group("no memory for the start record or an exit callback");
    CallbackTrace trace = {{0}, 0};
    // From here malloc fails, which the next line confirms before the library is tried.
    exhaust_heap();
    CHECK(malloc(8) == nullptr);
    // The seam is not reset here, so the count before is compared with the count after.
    int32_t spawns = seam_count(call_spawn_thread);
    CHECK_EQ(spawn_thread(return_argument, "no memory", NORMAL_PRIORITY, nullptr), ERR_NO_MEMORY);
    CHECK_EQ(seam_count(call_spawn_thread), spawns);
    // Without memory the registration is lost silently, so the notification below finds nothing to
    // run and the trace stays empty.
    _on_exit_thread(callback_a, &trace);  // dropped
    _thread_do_exit_notification();
    restore_heap();
    CHECK_TEXT(trace.text, "");
    // After restore_heap the same spawn succeeds again.
    CHECK_EQ(run_spawned(return_argument, (void *)5), 5);  // memory is back
}

// ----- errno

struct ErrnoView {
    int initial;
    int *address;
    int *entry;
    int after;
};

int32_t look_at_errno(void *argument)
{
    auto *view = (ErrnoView *)argument;
    // Read before any write, so the value is whatever the thread's errno started at; the view
    // starts at 1 so a 0 shows a real reset.
    view->initial = errno;
    view->address = &errno;
    errno = ENOENT;
    view->entry = (int *)_thread_find_data(tag_errno);
    view->after = errno;
    return 0;
}

void errno_of_a_thread()
{
    harness_group("errno of a spawned thread starts at 0, apart from the main thread's");
    errno = EIO;
    ErrnoView view = {1, nullptr, nullptr, 0};
    CHECK_EQ(run_spawned(look_at_errno, &view), 0);
    CHECK_EQ(view.initial, 0);
    CHECK(view.address != nullptr && view.address != &errno);
    CHECK(view.address == view.entry);
    CHECK_EQ(view.after, ENOENT);
    // The thread's ENOENT did not reach the main thread's errno.
    CHECK_EQ(errno, EIO);
    errno = 0;
}

// A killed thread never reaches the end of its start function, so what the
// library learnt about its stack stays behind; the threads that start after
// it, likely on the same stack, still get errno words of their own.
int32_t set_errno_and_wait(void *argument)
{
    errno = EIO;
    // ready is raised only after errno is set, so the main thread kills a thread that has already
    // used its errno word.
    atomic_add((volatile int32_t *)argument, 1);
    // Loops forever, so only kill_thread ends it.
    for (;;) snooze(1000);
}

void errno_after_a_killed_thread()
{
    harness_group("errno of the threads after a killed one starts at 0");
    volatile int32_t ready = 0;
    thread_ident victim = spawn(set_errno_and_wait, (void *)&ready);
    CHECK(victim >= 0);
    CHECK_EQ(resume_thread(victim), 0);
    CHECK(wait_for_word(&ready, 1));
    CHECK_EQ(kill_thread(victim), 0);
    // The killed thread's exit value is not checked; the join only waits for it to be gone.
    join_thread(victim);
    for (int i = 0; i < 3; i++) {
        ErrnoView view = {1, nullptr, nullptr, 0};
        CHECK_EQ(run_spawned(look_at_errno, &view), 0);
        CHECK_EQ(view.initial, 0);
        CHECK(view.address != nullptr && view.address == view.entry);
        CHECK_EQ(view.after, ENOENT);
    }
    CHECK_EQ(errno, 0);
}

// Threads that run together: each keeps its own errno value while the
// others set theirs.
constexpr int pair_count = 2;

struct PairSide {
    bool fill_first;
    int code;
    volatile int32_t *arrived;
    int initial;
    int *address;
    int *address_again;
    int kept;
};

// Each side sets its errno, then waits until both have arrived, so it reads errno back while its
// partner holds a different value. fill_first first fills the data block so the errno entry cannot
// fit.
int32_t keep_errno_with_a_partner(void *argument)
{
    auto *side = (PairSide *)argument;
    if (side->fill_first) fill_block();
    side->initial = errno;
    side->address = &errno;
    errno = side->code;
    atomic_add(side->arrived, 1);
    // wait_for_word gives up after five seconds; the result is not needed, since the checks on
    // kept and the addresses show any mix-up.
    wait_for_word(side->arrived, pair_count);
    side->address_again = &errno;
    side->kept = errno;
    return 0;
}

void errno_without_room()
{
    // Threads from spawn_thread with a full block, and threads made
    // straight through the kernel, which have no block at all.
    static const struct {
        const char *name;
        bool spawned;
    } kinds[] = {{"errno of threads whose block is full", true},
                 {"errno of threads without a block", false}};
    debug_output_clear();
    for (const auto &kind : kinds) {
        harness_group(kind.name);
        volatile int32_t arrived = 0;
        PairSide sides[pair_count] = {{kind.spawned, EIO, &arrived, 1, nullptr, nullptr, 0},
                                      {kind.spawned, ENOSPC, &arrived, 1, nullptr, nullptr, 0}};
        thread_ident threads[pair_count];
        for (int i = 0; i < pair_count; i++) {
            // start_thread already resumes its thread, so only spawned threads are resumed here.
            threads[i] = kind.spawned ? spawn(keep_errno_with_a_partner, &sides[i])
                                      : start_thread(keep_errno_with_a_partner, &sides[i]);
            CHECK(threads[i] >= 0);
            if (kind.spawned) CHECK_EQ(resume_thread(threads[i]), 0);
        }
        for (int i = 0; i < pair_count; i++) CHECK_EQ(join_thread(threads[i]), 0);
        for (const PairSide &side : sides) {
            CHECK_EQ(side.initial, 0);
            CHECK(side.address != nullptr && side.address == side.address_again);
            CHECK_EQ(side.kept, side.code);
        }
        // Distinct addresses: each thread has its own errno word even without room in a block.
        CHECK(sides[0].address != sides[1].address);
    }
    // The way there was reported: the full blocks had no room.
    CHECK(debug_output_has("out of space: 1016 4 1024\n"));

    harness_group("full blocks, one thread after another, each errno starting at 0");
    bool all_zero = true;
    for (int i = 0; i < 100; i++) {
        // Starting at pair_count - 1 lets the single thread's own add reach pair_count, so it does
        // not wait five seconds for a partner.
        volatile int32_t arrived = pair_count - 1;
        // A different code per run, so a value left by an earlier thread on a reused stack would
        // show as a wrong initial or kept value.
        PairSide side = {true, ERR_BAD_VALUE + i, &arrived, 1, nullptr, nullptr, 0};
        CHECK_EQ(run_spawned(keep_errno_with_a_partner, &side), 0);
        if (side.initial != 0 || side.kept != side.code) {
            harness_print("  thread %d: errno started at %d, kept %d\n", i, side.initial, side.kept);
            all_zero = false;
        }
    }
    CHECK(all_zero);
    debug_output_clear();
}

// ----- many threads on one lock and on the heap

constexpr int crowd_size = 8;
constexpr int rounds = 300;

// State all members share: go holds them until all are spawned, counter changes only under the
// lock, and the last two count failures for the main thread to check, since these threads run
// together.
struct Crowd {
    LightLock lock{"threads test crowd"};
    volatile int32_t counter = 0;
    volatile int32_t go = 0;
    volatile int32_t errno_lost = 0;
    volatile int32_t allocation_failed = 0;
};

struct Member {
    Crowd *crowd;
    int index;
    int code;
};

int32_t join_the_crowd(void *argument)
{
    auto *member = (Member *)argument;
    Crowd *crowd = member->crowd;
    while (!crowd->go) {}
    for (int round = 0; round < rounds; round++) {
        errno = member->code;
        // Sizes run from 8 to 3007 and differ by thread and round; round 2 of member 1 gives 8 +
        // (74 + 101) % 3000 = 183 bytes.
        size_t size = (size_t)(8 + (round * 37 + member->index * 101) % 3000);
        auto *block = (unsigned char *)malloc(size);
        if (!block) atomic_add(&crowd->allocation_failed, 1);
        crowd->lock.lock();
        // Reading, spinning, then writing back widens the window, so without mutual exclusion
        // increments would be lost and counter would fall short of 2400.
        int32_t seen = crowd->counter;
        for (volatile int spin = 0; spin < 50; spin++) {}
        crowd->counter = seen + 1;
        if (block) block[size - 1] = (unsigned char)round;
        crowd->lock.unlock();
        free(block);
        // errno is set once per round, before malloc, the lock and free, and checked after them;
        // any change counts as lost.
        if (errno != member->code) atomic_add(&crowd->errno_lost, 1);
    }
    return 0;
}

void contention()
{
    harness_group("many threads on one LightLock and on the heap, each with its errno");
    struct mstats before = mstats();
    Crowd crowd;
    Member members[crowd_size];
    thread_ident threads[crowd_size];
    for (int i = 0; i < crowd_size; i++) {
        // ERR_GENERAL - i gives each member a different code.
        members[i] = {&crowd, i, ERR_GENERAL - i};
        threads[i] = spawn(join_the_crowd, &members[i]);
        CHECK(threads[i] >= 0);
        // The result is not checked; members do nothing until go is set.
        resume_thread(threads[i]);
    }
    crowd.go = 1;
    for (int i = 0; i < crowd_size; i++) CHECK_EQ(join_thread(threads[i]), 0);
    // 8 threads times 300 rounds make 2400 increments.
    CHECK_EQ(crowd.counter, crowd_size * rounds);
    CHECK_EQ(crowd.errno_lost, 0);
    CHECK_EQ(crowd.allocation_failed, 0);
    CHECK_EQ(crowd.lock.count, 1);
    // Every block the members allocated was freed.
    CHECK(same_usage(before, mstats()));
}

}  // namespace

int main()
{
    free(malloc(1));  // the heap's first allocation builds its tables
    exit_values();
    exit_callbacks();
    start_record();
    errno_of_a_thread();
    errno_after_a_killed_thread();
    errno_without_room();
    contention();
    without_memory();
    return harness_finish();
}
