/* Helpers that compiled code calls for work it does not open-code: 64-bit
 * integer arithmetic (result address first, operands by value; the
 * comparisons return -1, 0 or 1), byte-order swapping, the stack allocator
 * (size in EAX) and the angle reduction (value on the floating-point
 * stack). The last two have no C calling convention. */
#ifndef _COMPILER_HELPERS_H
#define _COMPILER_HELPERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint64_t *__rt_neg64(uint64_t *result, uint64_t a);
uint64_t *__rt_inv64(uint64_t *result, uint64_t a);
uint64_t *__rt_add64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_sub64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_mul64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_divu64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_modu64(uint64_t *result, uint64_t a, uint64_t b);
int64_t *__rt_divs64(int64_t *result, int64_t a, int64_t b);
int64_t *__rt_mods64(int64_t *result, int64_t a, int64_t b);
uint64_t *__rt_shl64(uint64_t *result, uint64_t a, uint32_t count);
uint64_t *__rt_shru64(uint64_t *result, uint64_t a, uint32_t count);
int64_t *__rt_shrs64(int64_t *result, int64_t a, uint32_t count);
uint64_t *__rt_and64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_or64(uint64_t *result, uint64_t a, uint64_t b);
uint64_t *__rt_eor64(uint64_t *result, uint64_t a, uint64_t b);
int32_t __rt_cmpu64(uint64_t a, uint64_t b);
int32_t __rt_cmps64(int64_t a, int64_t b);
uint64_t *__rt_ultoi64(uint64_t *result, uint32_t a);
int64_t *__rt_sltoi64(int64_t *result, int32_t a);
float *__rt_u64tof32(float *result, uint64_t a);
double *__rt_u64tof64(double *result, uint64_t a);
float *__rt_s64tof32(float *result, int64_t a);
double *__rt_s64tof64(double *result, int64_t a);
uint64_t *__rt_f32tou64(uint64_t *result, float a);
uint64_t *__rt_f64tou64(uint64_t *result, double a);
int64_t *__rt_f32tos64(int64_t *result, float a);
int64_t *__rt_f64tos64(int64_t *result, double a);

int16_t __swap_int16(int16_t value);
int32_t __swap_int32(int32_t value);
int64_t __swap_int64(int64_t value);
float __swap_float(float value);
double __swap_double(double value);

void _stack_alloc(void);
void _reduce(void);

#ifdef __cplusplus
}
#endif

#endif
