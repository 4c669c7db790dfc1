// Throw and catch through 1 and 20 frames with cleanups, compiled by g++
// for glibc with the compiler's own unwinder: the same frames as
// scenario_frames.S.
extern "C" {
#include "../timer.h"
}

// Locals constructed and not yet destroyed; it must be back at 0 after a case, so the unwinder ran
// every frame's destructor.
static int locals_live;
// Each destroyed thrown object adds its value of 1, so after a case this must equal the number of
// rounds.
static int thrown_destroyed;

struct Local {
    int value;
    // noinline keeps the constructor and the destructor as out-of-line calls in every frame.
    __attribute__((noinline)) Local() : value(1) { locals_live++; }
    __attribute__((noinline)) ~Local() { value = 0; locals_live--; }
};

struct Thrown {
    int value;
    ~Thrown() { thrown_destroyed += value; }
};

__attribute__((noinline)) static void thrower() { throw Thrown{1}; }

__attribute__((noinline)) static void frame(int depth) {
    Local local;
    // depth 1 throws, so depth 20 leaves 20 frames, each with a live Local, between the throw and
    // catcher.
    if (depth == 1) thrower();
    else frame(depth - 1);
    // The empty asm with a memory clobber is a compiler barrier after the recursive call.
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) static int catcher(int depth) {
    try {
        frame(depth);
    } catch (Thrown &) {
        return 1;
    }
    return 0;
}

static void run_case(const char *name, int depth, int rounds) {
    double start = bench_now();
    int caught = 0;
    for (int round = 0; round < rounds; round++) caught += catcher(depth);
    double seconds = bench_now() - start;
    if (caught != rounds || thrown_destroyed != rounds || locals_live != 0)
        bench_fail("an exception was lost or an object not destroyed");
    // Reset so the next case counts from zero; locals_live needs no reset because it has already
    // returned to 0.
    thrown_destroyed = 0;
    bench_report(name, seconds);
}

int main() {
    run_case("throw-1-frame", 1, 20000);
    run_case("throw-20-frames", 20, 2000);
    return 0;
}
