/* The 64-bit helpers against the compiler's own arithmetic over a table of
 * edge values, the byte swaps, the floating-point conversions, the stack
 * allocator and the angle reduction. */
#include "harness.h"
#include <compiler_helpers.h>
#include <math.h>
#include <stdint.h>

/* Values cluster around the 32-bit half boundary, the sign bit and all ones, so carries and
   borrows between the halves are exercised; cast to int64_t the same 19 values also give the
   negatives, e.g. (uint64_t)-7 is -7 when signed. */
static const uint64_t edge_values[] = {
    0, 1, 2, 3, 7, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000ull, 0x100000001ull,
    0x123456789ABCDEF0ull, 1ull << 60, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
    0x8000000000000001ull, 0xFFFFFFFF00000000ull, (uint64_t)-7, (uint64_t)-2, (uint64_t)-1,
};

/* Gives -1, 0 or 1, so a remainder's sign can be compared with its dividend's: for -7 % 2 the
   remainder -1 and the dividend -7 both give -1. */
static int sign_of(int64_t value) { return value < 0 ? -1 : value > 0; }

static void binary_operations_match_the_compiler(void)
{
    harness_group("add, subtract, multiply, bitwise and comparisons over edge values");
    int mismatches = 0;
    /* Every ordered pair of the 19 edge values is tried, 361 pairs, with the compiler's own
       operators as the reference. */
    for (size_t i = 0; i < COUNT_OF(edge_values); i++) {
        for (size_t j = 0; j < COUNT_OF(edge_values); j++) {
            uint64_t a = edge_values[i], b = edge_values[j], r;
            int64_t sa = (int64_t)a, sb = (int64_t)b;
            /* Each helper stores its result through the first argument and returns that same
               pointer, so dereferencing the return reads the stored value; each true comparison
               adds one to mismatches. */
            mismatches += *__rt_add64(&r, a, b) != a + b;
            mismatches += *__rt_sub64(&r, a, b) != a - b;
            mismatches += *__rt_mul64(&r, a, b) != a * b;
            mismatches += *__rt_and64(&r, a, b) != (a & b);
            mismatches += *__rt_or64(&r, a, b) != (a | b);
            mismatches += *__rt_eor64(&r, a, b) != (a ^ b);
            /* The compare helpers return -1, 0 or 1 directly instead of storing through a pointer;
               the expected value is built the same way. */
            mismatches += __rt_cmpu64(a, b) != (a < b ? -1 : a > b);
            mismatches += __rt_cmps64(sa, sb) != (sa < sb ? -1 : sa > sb);
            /* Stops at the first failing pair so the printed operands name it; the break further
               down leaves the outer loop as well. */
            if (mismatches) {
                harness_print("first mismatch at %llx, %llx\n", a, b);
                break;
            }
        }
        if (mismatches) break;
    }
    CHECK_EQ(mismatches, 0);
    uint64_t r;
    /* The returned pointer must be the destination itself, which the dereferencing checks above
       rely on. */
    CHECK_EQ(__rt_add64(&r, 1, 2), &r);
}

static void division_matches_the_compiler(void)
{
    harness_group("unsigned and signed division and remainder over edge values");
    int mismatches = 0;
    for (size_t i = 0; i < COUNT_OF(edge_values) && !mismatches; i++) {
        for (size_t j = 0; j < COUNT_OF(edge_values); j++) {
            uint64_t a = edge_values[i], b = edge_values[j], r;
            int64_t sa = (int64_t)a, sb = (int64_t)b, s;
            /* A zero divisor is undefined for the compiler's own division, so it is skipped here
               and checked on its own at the end. */
            if (b == 0) continue;
            mismatches += *__rt_divu64(&r, a, b) != a / b;
            mismatches += *__rt_modu64(&r, a, b) != a % b;
            /* INT64_MIN / -1 overflows in C, so that pair has no reference result; the table below
               states what the helpers give. */
            if (!(sa == INT64_MIN && sb == -1)) {
                mismatches += *__rt_divs64(&s, sa, sb) != sa / sb;
                mismatches += *__rt_mods64(&s, sa, sb) != sa % sb;
                /* Division truncates toward zero, so a nonzero remainder takes the dividend's
                   sign. */
                mismatches += sign_of(s) != 0 && sign_of(s) != sign_of(sa);
            }
            if (mismatches) {
                harness_print("first mismatch at %llx, %llx\n", a, b);
                break;
            }
        }
    }
    CHECK_EQ(mismatches, 0);

    /* Worked truncation: -7 / 2 is -3 with remainder -1, since -3 * 2 + -1 = -7; INT64_MIN / -1
       wraps back to INT64_MIN with remainder 0. */
    static const struct { int64_t a, b, quotient, remainder; } cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {7, 2, 3, 1},
        {INT64_MIN, -1, INT64_MIN, 0}, {INT64_MIN, 1, INT64_MIN, 0}, {INT64_MIN, INT64_MIN, 1, 0},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        int64_t s;
        CHECK_EQ(*__rt_divs64(&s, cases[i].a, cases[i].b), cases[i].quotient);
        CHECK_EQ(*__rt_mods64(&s, cases[i].a, cases[i].b), cases[i].remainder);
    }

    harness_group("division by zero stores nothing");
    /* Sentinels: after a zero divisor the helpers still return the destination pointer, and the
       value there must be unchanged. */
    uint64_t untouched = 0x5555;
    int64_t signed_untouched = -0x5555;
    CHECK_EQ(__rt_divu64(&untouched, 10, 0), &untouched);
    CHECK_EQ(*__rt_modu64(&untouched, 10, 0), 0x5555);
    CHECK_EQ(*__rt_divs64(&signed_untouched, -10, 0), -0x5555);
    CHECK_EQ(*__rt_mods64(&signed_untouched, -10, 0), -0x5555);
}

static void shifts_and_unary_operations(void)
{
    harness_group("shifts by every class of count; negate, complement, widen");
    /* No shift, inside the low half, exactly one half, just past it, and the largest defined
       count. */
    static const uint32_t counts[] = {0, 1, 31, 32, 33, 63};
    int mismatches = 0;
    for (size_t i = 0; i < COUNT_OF(edge_values); i++) {
        uint64_t a = edge_values[i], r;
        int64_t s;
        for (size_t c = 0; c < COUNT_OF(counts); c++) {
            mismatches += *__rt_shl64(&r, a, counts[c]) != a << counts[c];
            mismatches += *__rt_shru64(&r, a, counts[c]) != a >> counts[c];
            mismatches += *__rt_shrs64(&s, (int64_t)a, counts[c]) != (int64_t)a >> counts[c];
        }
        /* Unsigned negation wraps: 0 - 1 is 0xFFFFFFFFFFFFFFFF. */
        mismatches += *__rt_neg64(&r, a) != 0 - a;
        mismatches += *__rt_inv64(&r, a) != ~a;
    }
    CHECK_EQ(mismatches, 0);

    uint64_t r;
    int64_t s;
    /* Counts of 64 and above are undefined in C but defined for the helpers: left and logical
       right shifts give 0, the arithmetic shift fills with the sign, so -1 for negatives and 0 for
       positives. */
    CHECK_EQ(*__rt_shl64(&r, 1, 64), 0);
    CHECK_EQ(*__rt_shru64(&r, UINT64_MAX, 64), 0);
    CHECK_EQ(*__rt_shrs64(&s, -1, 100), -1);
    CHECK_EQ(*__rt_shrs64(&s, INT64_MIN, 64), -1);
    CHECK_EQ(*__rt_shrs64(&s, INT64_MAX, 64), 0);
    /* The count is a 16-bit value: 0x10001 shifts by 1. */
    CHECK_EQ(*__rt_shl64(&r, 1, 0x10001), 2);
    /* 0x10040 keeps 0x40, a count of 64, in its low 16 bits, so the 1 is shifted out. */
    CHECK_EQ(*__rt_shl64(&r, 1, 0x10040), 0);
    CHECK_EQ(*__rt_ultoi64(&r, 0xFFFFFFFF), 0xFFFFFFFFull);
    CHECK_EQ(*__rt_sltoi64(&s, -5), -5);
    CHECK_EQ(*__rt_sltoi64(&s, INT32_MIN), INT32_MIN);
}

static void floating_point_conversions(void)
{
    harness_group("integer to floating point");
    int mismatches = 0;
    for (size_t i = 0; i < COUNT_OF(edge_values); i++) {
        uint64_t a = edge_values[i];
        double d;
        float f;
        /* The compiler's casts are the reference, so values wider than the 53-bit mantissa, such
           as 0x123456789ABCDEF0, must round the same way in both. */
        mismatches += *__rt_u64tof64(&d, a) != (double)a;
        mismatches += *__rt_s64tof64(&d, (int64_t)a) != (double)(int64_t)a;
        mismatches += *__rt_s64tof32(&f, (int64_t)a) != (float)(int64_t)a;
        mismatches += *__rt_u64tof32(&f, a) != (float)a;
    }
    CHECK_EQ(mismatches, 0);
    double d;
    float f;
    CHECK(*__rt_u64tof64(&d, 1ull << 63) == 9223372036854775808.0);
    CHECK(*__rt_u64tof64(&d, 1ull << 60) == 1152921504606846976.0);
    /* UINT64_MAX cannot be held exactly and rounds up to 2^64 in both double and float. */
    CHECK(*__rt_u64tof64(&d, UINT64_MAX) == 18446744073709551616.0);
    CHECK(*__rt_u64tof32(&f, UINT64_MAX) == 18446744073709551616.0f);
    CHECK(*__rt_s64tof64(&d, -1) == -1.0);

    harness_group("floating point to integer: current rounding, indefinite outside the range");
    /* Under round to nearest even, ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5
       gives -2; -2^63 is in range, but 2^63 and ±1e300 give the indefinite pattern INT64_MIN. */
    static const struct { double value; int64_t expected; } cases[] = {
        {0.0, 0}, {-1.0, -1}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {1e18, 1000000000000000000ll},
        {-9223372036854775808.0, INT64_MIN}, {9223372036854775808.0, INT64_MIN}, {1e300, INT64_MIN},
        {-1e300, INT64_MIN},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        int64_t s;
        uint64_t u;
        CHECK_EQ(*__rt_f64tos64(&s, cases[i].value), cases[i].expected);
        /* The unsigned result is compared as int64_t, so -1.0 must give all ones and out-of-range
           values the same 0x8000000000000000 pattern. */
        CHECK_EQ((int64_t)*__rt_f64tou64(&u, cases[i].value), cases[i].expected);
        /* The float forms are checked only where the value survives a round trip through float:
           1e18 loses bits and 1e300 overflows, so both are skipped. */
        if ((double)(float)cases[i].value == cases[i].value) {
            CHECK_EQ(*__rt_f32tos64(&s, (float)cases[i].value), cases[i].expected);
            CHECK_EQ((int64_t)*__rt_f32tou64(&u, (float)cases[i].value), cases[i].expected);
        }
    }
}

static void byte_swaps(void)
{
    harness_group("byte swaps");
    CHECK_EQ((uint16_t)__swap_int16(0x1234), 0x3412);
    CHECK_EQ((uint32_t)__swap_int32(0x12345678), 0x78563412);
    CHECK_EQ((uint64_t)__swap_int64(0x0102030405060708ll), 0x0807060504030201ull);
    /* The unions read the bit pattern without a value conversion; 0x0000803F is the byte reversal
       of 1.0f's pattern 0x3F800000. */
    union { float value; uint32_t bits; } f = {.bits = 0x0000803F}, g;
    g.value = __swap_float(f.value);
    CHECK_EQ(g.bits, 0x3F800000);
    CHECK(__swap_float(1.0f) == f.value);
    union { double value; uint64_t bits; } d = {.value = 1.0}, e;
    e.value = __swap_double(d.value);
    /* 1.0 is 0x3FF0000000000000, whose bytes reversed are 0x000000000000F03F. */
    CHECK_EQ(e.bits, 0x000000000000F03Full);
    CHECK(__swap_double(e.value) == 1.0);
}

/* Calls _stack_alloc with the size in EAX and gives back how far the stack
 * pointer moved and the block's address relative to the old stack pointer. */
static void stack_alloc(uint32_t size, uint32_t *drop, int32_t *block_offset)
{
    uint32_t address = size, moved;
    /* ESI keeps the old stack pointer across the call; EDX becomes old minus new ESP, EAX the
       returned address minus old ESP, and a store at the new top shows the block is writable
       before ESP is restored from ESI. */
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "call _stack_alloc\n\t"
        "movl %%esi, %%edx\n\t"
        "subl %%esp, %%edx\n\t"
        "subl %%esi, %%eax\n\t"
        "movl $0x5A5A5A5A, (%%esp)\n\t"   /* the block is usable */
        "movl %%esi, %%esp\n\t"
        : "+a"(address), "=d"(moved)
        :
        : "ecx", "esi", "memory", "cc");
    *drop = moved;
    *block_offset = (int32_t)address;
}

static void stack_allocation(void)
{
    harness_group("_stack_alloc rounds to 4 and returns the new top of stack");
    /* Sizes round up to a multiple of 4, e.g. 5 to 8 and 100001 to 100004; an offset equal to
       minus the drop means the returned address is the new top of stack. */
    static const struct { uint32_t size, drop; } cases[] = {
        {0, 0}, {1, 4}, {4, 4}, {5, 8}, {4095, 4096}, {4096, 4096}, {10000, 10000}, {100001, 100004},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        uint32_t drop;
        int32_t offset;
        stack_alloc(cases[i].size, &drop, &offset);
        CHECK_EQ(drop, cases[i].drop);
        CHECK_EQ(offset, -(int32_t)cases[i].drop);
    }
}

static double reduce(double value)
{
    double result;
    /* The argument goes in and the result comes out on the x87 register stack, so the value is
       loaded before the call and popped into result after it. */
    __asm__ volatile("fldl %1\n\tcall _reduce\n\tfstpl %0" : "=m"(result) : "m"(value) : "memory", "cc");
    return result;
}

static void angle_reduction(void)
{
    harness_group("_reduce: remainder by 2 pi with the sign of the value");
    static const double values[] = {0.0, 1.0, 6.283185307179586, 10.0, -10.0, 1e10, -1e22, 1e300, 3.0e-310};
    for (size_t i = 0; i < COUNT_OF(values); i++) {
        /* Checked exactly against fmod by the same double, so the sign follows the value: -10
           gives -10 + 6.283185307179586 = -3.716814692820414. */
        double expected = fmod(values[i], 6.283185307179586), got = reduce(values[i]);
        CHECK(got == expected);
        if (got != expected) harness_print("value %d\n", (int)i);
        CHECK(fabs(got) < 6.283185307179586);
    }
    double eax_kept;
    uint32_t eax = 0x12345678;
    /* EAX is loaded with a marker and bound as an in-out operand, so any change _reduce makes to
       it is seen. */
    __asm__ volatile("fldl %2\n\tcall _reduce\n\tfstpl %0" : "=m"(eax_kept), "+a"(eax) : "m"(values[3]) : "memory", "cc");
    CHECK_EQ(eax, 0x12345678);
}

int main(void)
{
    binary_operations_match_the_compiler();
    division_matches_the_compiler();
    shifts_and_unary_operations();
    floating_point_conversions();
    byte_swaps();
    stack_allocation();
    angle_reduction();
    return harness_finish();
}
