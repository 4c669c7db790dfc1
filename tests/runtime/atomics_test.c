/* Atomics and spin locks: each atomic returns the word it replaced and
 * leaves the result; updates from two threads at once are none of them
 * lost; a spin lock holding any non-zero value makes its taker wait. */
#include "harness.h"
#include "test_threads.h"
#include <native.h>

enum operation { ADD, AND, OR };

static void atomics_return_the_old_word(void)
{
    static const struct {
        enum operation operation;
        int32_t before, operand, result;
    } cases[] = {
        {ADD, 3, 5, 8},
        {ADD, 3, -5, -2},
        {ADD, 0x7FFFFFFF, 1, (int32_t)0x80000000}, /* wraps, no trap */
        {ADD, -1, 1, 0},
        {AND, 0x0F0F, 0x00FF, 0x000F},
        {AND, -1, 0, 0},
        {AND, (int32_t)0x80000001, (int32_t)0x80000000, (int32_t)0x80000000},
        {OR, 0x0F00, 0x00F0, 0x0FF0},
        {OR, 0, 0, 0},
        {OR, 1, (int32_t)0x80000000, (int32_t)0x80000001},
    };
    harness_group("atomic_add, atomic_and, atomic_or");
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        volatile int32_t word = cases[i].before;
        int32_t old;
        switch (cases[i].operation) {
        case ADD: old = atomic_add(&word, cases[i].operand); break;
        case AND: old = atomic_and(&word, cases[i].operand); break;
        default: old = atomic_or(&word, cases[i].operand); break;
        }
        CHECK_EQ(old, cases[i].before);
        CHECK_EQ(word, cases[i].result);
    }
}

/* ----- two threads at once ----- */

enum { ROUNDS = 200000 };
static volatile int32_t shared_sum, shared_bits, go;

static int32_t add_and_flip(void *argument)
{
    int32_t bit = (int32_t)(intptr_t)argument;
    while (!go) {}
    for (int i = 0; i < ROUNDS; i++) {
        atomic_add(&shared_sum, 1);
        atomic_or(&shared_bits, bit);
        atomic_and(&shared_bits, ~bit);
    }
    atomic_or(&shared_bits, bit << 8);
    return 0;
}

static void no_update_is_lost(void)
{
    harness_group("atomics from two threads");
    thread_ident helper = start_thread(add_and_flip, (void *)(intptr_t)1);
    CHECK(helper >= 0);
    if (helper < 0)
        return;
    go = 1;
    add_and_flip((void *)(intptr_t)2);
    CHECK_EQ(join_thread(helper), 0);
    CHECK_EQ(shared_sum, 2 * ROUNDS);
    /* Each thread's and/or pairs clear only its own bit. */
    CHECK_EQ(shared_bits, 0x300);
}

/* ----- spin locks ----- */

static void spin_lock_alone(void)
{
    harness_group("spin lock, one thread");
    volatile int32_t lock = 0;
    acquire_spinlock(&lock);
    CHECK_EQ(lock, 1);
    release_spinlock(&lock);
    CHECK_EQ(lock, 0);
    acquire_spinlock(&lock);
    CHECK_EQ(lock, 1);
}

static volatile int32_t spin_word, spin_taken;

static int32_t take_spin_lock(void *unused)
{
    (void)unused;
    acquire_spinlock(&spin_word);
    spin_taken = 1;
    return 0;
}

/* Whatever non-zero value the word holds, the taker waits until it is 0,
 * then holds the lock with the word 1. */
static void spin_lock_waits_on_any_held_value(void)
{
    static const int32_t held_values[] = {1, 2, 0x100, (int32_t)0x80000000, -1};
    harness_group("spin lock, held by a non-zero word");
    for (size_t i = 0; i < COUNT_OF(held_values); i++) {
        spin_word = held_values[i];
        spin_taken = 0;
        thread_ident taker = start_thread(take_spin_lock, 0);
        CHECK(taker >= 0);
        if (taker < 0)
            return;
        snooze(20000);
        CHECK_EQ(spin_taken, 0);
        CHECK_EQ(spin_word, held_values[i]);
        release_spinlock(&spin_word);
        CHECK_EQ(join_thread(taker), 0);
        CHECK_EQ(spin_taken, 1);
        CHECK_EQ(spin_word, 1);
    }
}

int main(void)
{
    atomics_return_the_old_word();
    spin_lock_alone();
    no_update_is_lost();
    spin_lock_waits_on_any_held_value();
    return harness_finish();
}
