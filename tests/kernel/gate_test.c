/* The gate: results pass through the stubs unchanged, 64-bit arguments and
 * results keep all their bits, every call number answers, and the team's
 * memory lies where the library's call-chain walks look for it. */
#include "harness.h"
#include "test_seam.h"
#include <errno.h>
#include <native.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#define NUMBER_SNOOZE 14
#define NUMBER_CREATE_SEM 93
#define NUMBER_SIGPROCMASK 115

static void results_pass_unchanged(void)
{
    harness_group("results pass unchanged");
    seam_reset();
    seam_fail(NUMBER_CREATE_SEM, ERR_NO_MORE_SEMS, 1);
    CHECK_EQ(create_sem(1, "refused"), ERR_NO_MORE_SEMS);
    sem_ident sem = create_sem(1, "granted");
    CHECK(sem > 0);
    CHECK_EQ(delete_sem(sem), 0);
    CHECK_EQ(delete_sem(sem), ERR_BAD_SEM_ID);

    /* A bare POSIX stub hands back the code and leaves errno alone. */
    errno = 0;
    sigset_t set = 0;
    seam_fail(NUMBER_SIGPROCMASK, ERR_BAD_VALUE, 1);
    CHECK_EQ(sigprocmask(SIG_BLOCK, &set, NULL), ERR_BAD_VALUE);
    CHECK_EQ(errno, 0);
    CHECK(getpid() > 0);
    seam_reset();
}

static void wide_values_keep_their_bits(void)
{
    harness_group("64-bit arguments and results");
    time_usecs now = real_time_clock_usecs();
    /* After 2001 the wall clock in microseconds needs more than 32 bits. */
    CHECK(now > 1000000000000000LL);
    CHECK_EQ(now / 1000000 - (time_usecs)real_time_clock() <= 1, 1);

    seam_reset();
    time_usecs pause = 0x100000001LL; /* low word 1, high word 1 */
    seam_fail(NUMBER_SNOOZE, 0, 1);   /* answer at once: no 71-minute sleep */
    CHECK_EQ(snooze(pause), 0);
    struct SeamTraceEntry call;
    CHECK(seam_last_call(NUMBER_SNOOZE, &call));
    CHECK_EQ(call.arguments[0], 1);
    CHECK_EQ(call.arguments[1], 1);
    seam_reset();
}

static void every_number_answers(void)
{
    static const uint32_t unused[] = {70, 71, 130, 178, 181, 182, 189, 255, 76, 77, 179, 180};
    harness_group("every number answers");
    for (size_t i = 0; i < COUNT_OF(unused); i++)
        CHECK_EQ(gate_call(unused[i], 0, 0, 0), ERR_POSIX_NOSYS);
    /* Services a hosted system does not have yet answer through their stubs. */
    CHECK_EQ(install_default_debugger(0), ERR_POSIX_NOSYS);
    CHECK_EQ(is_computer_on(), 1);
    CHECK(is_computer_on_fire() == 0.0);
}

static int inside_range(uint32_t address)
{
    return address >= 0x80000000u && address < 0xFC000000u;
}

static void memory_lies_in_range(void)
{
    int local = 0;
    harness_group("address space");
    CHECK(inside_range((uint32_t)&local));
    image_info info;
    int32_t cookie = 0;
    int images = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        images++;
        CHECK(inside_range(info.text));
        CHECK(inside_range(info.data));
    }
    CHECK(images >= 2);
}

static volatile int faults_seen;
static void count_fault(int number)
{
    (void)number;
    faults_seen++;
}

/* The host forbids the counter instruction in user mode: the kernel answers
 * the fault with a count of 0 and the program goes on after the
 * instruction, never seeing the fault itself. */
static void forbidden_counter_does_not_kill(void)
{
    harness_group("read_pmc");
    struct sigaction action, previous;
    memset(&action, 0, sizeof action);
    action.sa_handler = count_fault;
    CHECK_EQ(sigaction(SIGSEGV, &action, &previous), 0);
    volatile uint32_t before = 0x5A5A1234u;
    CHECK_EQ(read_pmc(0), 0);
    CHECK_EQ(read_pmc(1), 0);
    CHECK_EQ(before, 0x5A5A1234u);
    CHECK_EQ(faults_seen, 0);
    sigaction(SIGSEGV, &previous, NULL);
}

int main(void)
{
    results_pass_unchanged();
    wide_values_keep_their_bits();
    every_number_answers();
    memory_lies_in_range();
    forbidden_counter_does_not_kill();
    return harness_finish();
}
