// Byte-order swapping: each returns its argument with its bytes reversed.
#include <stdint.h>

extern "C" {

int16_t __swap_int16(int16_t value) { return (int16_t)__builtin_bswap16((uint16_t)value); }
int32_t __swap_int32(int32_t value) { return (int32_t)__builtin_bswap32((uint32_t)value); }
int64_t __swap_int64(int64_t value) { return (int64_t)__builtin_bswap64((uint64_t)value); }

// The bytes of a float or double, reversed and returned in the same type.
// The swapped bytes travel through an integer so that no floating-point
// load changes them on the way (a swapped signalling NaN stays as it is
// until the caller's return-value store, as for any float result).
float __swap_float(float value) {
    uint32_t bits = __builtin_bswap32(__builtin_bit_cast(uint32_t, value));
    return __builtin_bit_cast(float, bits);
}

double __swap_double(double value) {
    uint64_t bits = __builtin_bswap64(__builtin_bit_cast(uint64_t, value));
    return __builtin_bit_cast(double, bits);
}

}  // extern "C"
