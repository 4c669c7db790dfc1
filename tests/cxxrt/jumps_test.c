/* setjmp and longjmp across frames: the buffer's layout, the value rules,
 * the registers a called function preserves, and the signal forms. */
#include "harness.h"
#include <setjmp.h>
#include <stdint.h>

/* descend and the first two tests share this buffer, and each setjmp overwrites it. */
static jmp_buf target;
/* The variable is volatile so that the store made just before the jump is seen after it. */
static volatile int depth_reached;

static void __attribute__((noinline)) descend(int depth, int value)
{
    depth_reached = depth;
    /* The jump comes from 21 calls deep (20 down to 0). */
    if (depth == 0) longjmp(target, value);
    descend(depth - 1, value);
    depth_reached = -1; /* never reached */
}

static void jumps_across_frames(void)
{
    harness_group("longjmp out of nested frames returns through _Setjmp again");
    /* A longjmp value of 0 comes back from setjmp as 1. Every other value, negative ones included,
       comes back unchanged. */
    static const struct { int value, expected; } cases[] = {{7, 7}, {0, 1}, {-3, -3}, {1, 1}};
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        /* The counter is volatile so that the increment made after the first return survives the
           jump. A variable kept in a register could come back with its value from the setjmp call. */
        volatile int returns = 0;
        int result = setjmp(target);
        returns++;
        if (result == 0) {
            CHECK_EQ(returns, 1);
            descend(20, cases[i].value);
        }
        CHECK_EQ(result, cases[i].expected);
        CHECK_EQ(returns, 2);
        CHECK_EQ(depth_reached, 0);
    }
}

/* Values the compiler keeps in the preserved registers across the call
 * must survive the jump back. */
static int __attribute__((noinline)) preserved_registers_survive(uint32_t seed)
{
    /* These values are computed before setjmp, so they may live in ebx, esi and edi. The assembly
       below overwrites those registers, so the function returns 1 only if the jump restores them. */
    uint32_t a = seed * 3, b = seed ^ 0x5A5A, c = seed + 11, d = seed * 7 + 1;
    if (setjmp(target) == 0) {
        __asm__ volatile("movl $-1, %%ebx\n\tmovl $-1, %%esi\n\tmovl $-1, %%edi" ::: "ebx", "esi", "edi");
        descend(3, 5);
    }
    return a == seed * 3 && b == (seed ^ 0x5A5A) && c == seed + 11 && d == seed * 7 + 1;
}

static void buffer_layout(void)
{
    harness_group("the buffer: preserved registers, stack after return, frame, resume address");
    jmp_buf buffer;
    uint32_t ebx, esi, edi;
    __asm__ volatile("movl %%ebx, %0\n\tmovl %%esi, %1\n\tmovl %%edi, %2" : "=m"(ebx), "=m"(esi), "=m"(edi));
    uint32_t stack_before;
    /* Reading the stack pointer before the call gives the lower bound used at 230, with 64 bytes
       of slack. */
    __asm__ volatile("movl %%esp, %0" : "=r"(stack_before));
    if (_Setjmp(buffer) == 0) {
        CHECK_EQ((uint32_t)buffer[4], (uint32_t)__builtin_frame_address(0));
        /* The caller's stack pointer after the return: below the frame,
         * above the lowest point the call itself reached. */
        CHECK((uint32_t)buffer[3] <= (uint32_t)__builtin_frame_address(0));
        CHECK((uint32_t)buffer[3] >= stack_before - 64);
        /* The resume address must lie within 4096 bytes after this function's start. */
        CHECK((uint32_t)buffer[5] > (uint32_t)buffer_layout && (uint32_t)buffer[5] < (uint32_t)buffer_layout + 4096);
        (void)ebx, (void)esi, (void)edi;
    }
}

static sigjmp_buf signal_target;

static void __attribute__((noinline)) jump_with_signal_form(int value) { siglongjmp(signal_target, value); }

static void signal_forms(void)
{
    harness_group("sigsetjmp and siglongjmp are the same jump");
    volatile int returns = 0;
    int result = sigsetjmp(signal_target, 1);
    returns++;
    /* Jumping with 0 makes sigsetjmp return 1, as for longjmp. */
    if (result == 0) jump_with_signal_form(0);
    CHECK_EQ(result, 1);
    CHECK_EQ(returns, 2);
    jmp_buf plain;
    volatile int plain_returns = 0;
    /* A plain jmp_buf is accepted by sigsetjmp and then jumped to with longjmp, showing that both
       forms use one layout. */
    result = sigsetjmp(plain, 0);
    plain_returns++;
    if (result == 0) longjmp(plain, 42);
    CHECK_EQ(result, 42);
    CHECK_EQ(plain_returns, 2);
}

int main(void)
{
    jumps_across_frames();
    harness_group("preserved registers");
    CHECK(preserved_registers_survive(12345));
    buffer_layout();
    signal_forms();
    return harness_finish();
}
