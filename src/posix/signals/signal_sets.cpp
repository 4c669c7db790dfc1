// Signal sets: one word, signal n in bit n - 1. No range checks: a number
// outside 1..32 changes whatever bit the shift picks.
#include <signal.h>

namespace {
sigset_t bit_of(int number) { return (sigset_t)1 << ((number - 1) & 31); }
}  // namespace

extern "C" {
int sigemptyset(sigset_t *set) { *set = 0; return 0; }
int sigfillset(sigset_t *set) { *set = ~(sigset_t)0; return 0; }
int sigaddset(sigset_t *set, int number) { *set |= bit_of(number); return 0; }
int sigdelset(sigset_t *set, int number) { *set &= ~bit_of(number); return 0; }
// The member's bit itself, not necessarily 1.
int sigismember(const sigset_t *set, int number) { return (int)(*set & bit_of(number)); }
}
