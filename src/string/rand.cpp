// rand, srand: the linear congruential generator. One team-wide seed,
// unlocked; concurrent callers share one sequence.
#include <stdint.h>
#include <stdlib.h>

namespace {

uint32_t seed = 1;

}  // namespace

extern "C" int rand(void) {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned int new_seed) {
    seed = new_seed;
}
