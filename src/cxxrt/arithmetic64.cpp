// The 64-bit integer helpers that compiled code calls on a 32-bit processor.
// Each takes the address of its result first and its operands by value
// (a 64-bit operand as two words, low word first, which is how the calling
// convention passes a 64-bit integer); it stores the result and returns its
// address. The comparisons return -1, 0 or 1 instead.
#include <stdint.h>

namespace {

struct QuotientRemainder {
    uint64_t quotient, remainder;
};

// One shift-and-subtract loop of 64 steps gives quotient and remainder
// together. The divisor is not 0.
QuotientRemainder divide_unsigned(uint64_t dividend, uint64_t divisor) {
    uint64_t quotient = 0, remainder = 0;
    for (int bit = 63; bit >= 0; bit--) {
        remainder = (remainder << 1) | ((dividend >> bit) & 1);
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return {quotient, remainder};
}

uint64_t magnitude(int64_t value) { return value < 0 ? 0 - (uint64_t)value : (uint64_t)value; }

// Counts are taken as unsigned 16-bit values.
uint64_t shift_left(uint64_t value, uint16_t count) { return count >= 64 ? 0 : value << count; }
uint64_t shift_right(uint64_t value, uint16_t count) { return count >= 64 ? 0 : value >> count; }
int64_t shift_right_signed(int64_t value, uint16_t count) { return value >> (count >= 64 ? 63 : count); }

int compare(auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

extern "C" {

uint64_t *__rt_neg64(uint64_t *result, uint64_t a) { *result = 0 - a; return result; }
uint64_t *__rt_inv64(uint64_t *result, uint64_t a) { *result = ~a; return result; }
uint64_t *__rt_add64(uint64_t *result, uint64_t a, uint64_t b) { *result = a + b; return result; }
uint64_t *__rt_sub64(uint64_t *result, uint64_t a, uint64_t b) { *result = a - b; return result; }
uint64_t *__rt_mul64(uint64_t *result, uint64_t a, uint64_t b) { *result = a * b; return result; }
uint64_t *__rt_and64(uint64_t *result, uint64_t a, uint64_t b) { *result = a & b; return result; }
uint64_t *__rt_or64(uint64_t *result, uint64_t a, uint64_t b) { *result = a | b; return result; }
uint64_t *__rt_eor64(uint64_t *result, uint64_t a, uint64_t b) { *result = a ^ b; return result; }

// Division by 0 stores nothing: the result keeps what it held. The caller
// gets its result address back as with any other division.
uint64_t *__rt_divu64(uint64_t *result, uint64_t a, uint64_t b) {
    if (b) *result = divide_unsigned(a, b).quotient;
    return result;
}

uint64_t *__rt_modu64(uint64_t *result, uint64_t a, uint64_t b) {
    if (b) *result = divide_unsigned(a, b).remainder;
    return result;
}

// Truncated toward zero: the magnitudes are divided and the quotient
// negated when exactly one operand is negative.
int64_t *__rt_divs64(int64_t *result, int64_t a, int64_t b) {
    if (!b) return result;
    uint64_t quotient = divide_unsigned(magnitude(a), magnitude(b)).quotient;
    *result = (int64_t)((a < 0) != (b < 0) ? 0 - quotient : quotient);
    return result;
}

// The remainder has the sign of the dividend.
int64_t *__rt_mods64(int64_t *result, int64_t a, int64_t b) {
    if (!b) return result;
    uint64_t remainder = divide_unsigned(magnitude(a), magnitude(b)).remainder;
    *result = (int64_t)(a < 0 ? 0 - remainder : remainder);
    return result;
}

uint64_t *__rt_shl64(uint64_t *result, uint64_t a, uint32_t count) {
    *result = shift_left(a, (uint16_t)count);
    return result;
}

uint64_t *__rt_shru64(uint64_t *result, uint64_t a, uint32_t count) {
    *result = shift_right(a, (uint16_t)count);
    return result;
}

int64_t *__rt_shrs64(int64_t *result, int64_t a, uint32_t count) {
    *result = shift_right_signed(a, (uint16_t)count);
    return result;
}

int32_t __rt_cmpu64(uint64_t a, uint64_t b) { return compare(a, b); }
int32_t __rt_cmps64(int64_t a, int64_t b) { return compare(a, b); }

uint64_t *__rt_ultoi64(uint64_t *result, uint32_t a) { *result = a; return result; }
int64_t *__rt_sltoi64(int64_t *result, int32_t a) { *result = a; return result; }

}  // extern "C"
