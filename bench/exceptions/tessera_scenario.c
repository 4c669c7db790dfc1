/* Throw and catch through 1 and 20 frames with cleanups, on tessera: the
 * frames and their tables are in scenario_frames.S. */
#include "../timer.h"

/* run_case treats each call as one throw through depth frames, counting a return of 1 as caught. */
int bench_catch(int depth);
static int locals_live;
static int thrown_destroyed;

/* thiscall gives these C functions the calling convention of member functions on 32-bit x86, where
   the object pointer is passed in ECX. */
__attribute__((thiscall)) void bench_construct_local(int *local) { *local = 1; locals_live++; }
__attribute__((thiscall)) void bench_destroy_local(int *local) { *local = 0; locals_live--; }
/* Each destroyed thrown object adds its stored value; run_case expects the total to equal the
   number of rounds. */
__attribute__((thiscall)) void bench_destroy_thrown(int *object) { thrown_destroyed += *object; }

static void run_case(const char *name, int depth, int rounds)
{
    double start = bench_now();
    int caught = 0;
    for (int round = 0; round < rounds; round++)
        caught += bench_catch(depth);
    double seconds = bench_now() - start;
    if (caught != rounds || thrown_destroyed != rounds || locals_live != 0)
        bench_fail("an exception was lost or an object not destroyed");
    /* Reset so that the second case's check starts from zero. */
    thrown_destroyed = 0;
    bench_report(name, seconds);
}

int main(void)
{
    run_case("throw-1-frame", 1, 20000);
    run_case("throw-20-frames", 20, 2000);
    return 0;
}
