// Threads that throw at the same time: each thread's exceptions in flight
// and in handling are its own, and a function-scope static reached by many
// threads at once is built exactly once.
#include <harness.h>
#include <native.h>
#include <exception>

namespace {

constexpr int thread_count = 6;
constexpr int rounds = 300;

struct Thrown {
    int thread, round;
};

struct Checked {
    int *failures;
    ~Checked() {
        // While this thread's exception passes, only it is uncaught here.
        if (std::uncaught_exceptions() != 1) (*failures)++;
    }
};

void throw_through(int depth, int thread, int round, int *failures) {
    Checked checked{failures};
    if (depth == 0) throw Thrown{thread, round};
    throw_through(depth - 1, thread, round, failures);
}

int slow_constructions;
struct SlowToBuild {
    int value;
    SlowToBuild() : value(42) {
        atomic_add(&slow_constructions, 1);
        snooze(20000);  // the other threads arrive while this one builds
    }
};
int shared_value() {
    static SlowToBuild instance;
    return instance.value;
}

struct Work {
    int thread;
    sem_ident start;
    int failures;
};

int32_t worker(void *data) {
    auto *work = (Work *)data;
    acquire_sem(work->start);
    if (shared_value() != 42) work->failures++;
    for (int round = 0; round < rounds; round++) {
        try {
            try {
                throw_through(round % 8, work->thread, round, &work->failures);
            } catch (const Thrown &) {
                throw;  // rethrown while the other threads throw their own
            }
        } catch (const Thrown &thrown) {
            if (thrown.thread != work->thread || thrown.round != round) work->failures++;
            if (std::uncaught_exceptions() != 0) work->failures++;
        }
    }
    return 0;
}

void concurrent_throwing() {
    harness_group("threads throw, rethrow and catch concurrently; one static built once");
    sem_ident start = create_sem(0, "start");
    Work work[thread_count];
    thread_ident threads[thread_count];
    for (int i = 0; i < thread_count; i++) {
        work[i] = Work{i, start, 0};
        threads[i] = spawn_thread(worker, "thrower", NORMAL_PRIORITY, &work[i]);
        CHECK(threads[i] >= 0);
        resume_thread(threads[i]);
    }
    release_sem_etc(start, thread_count, 0);
    for (int i = 0; i < thread_count; i++) {
        status_code result = -1;
        CHECK_EQ(wait_for_thread(threads[i], &result), 0);
        CHECK_EQ(work[i].failures, 0);
    }
    CHECK_EQ(slow_constructions, 1);
    delete_sem(start);
}

}  // namespace

int main() {
    concurrent_throwing();
    return harness_finish();
}
