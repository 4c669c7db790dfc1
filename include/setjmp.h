/* Non-local jumps. The buffer holds EBX, ESI, EDI, the stack pointer after
 * the return from _Setjmp, EBP and the address to resume at. The signal
 * mask is neither saved nor restored, by either pair of calls. */
#ifndef _SETJMP_H
#define _SETJMP_H

typedef int jmp_buf[6];
typedef int sigjmp_buf[6];

#ifdef __cplusplus
extern "C" {
#endif

int _Setjmp(jmp_buf buffer) __attribute__((returns_twice));
void longjmp(jmp_buf buffer, int value) __attribute__((noreturn));
int sigsetjmp(sigjmp_buf buffer, int save_mask) __attribute__((returns_twice));
void siglongjmp(sigjmp_buf buffer, int value) __attribute__((noreturn));

#ifdef __cplusplus
}
#endif

#define setjmp(buffer) _Setjmp(buffer)
#define _setjmp(buffer) _Setjmp(buffer)
#define _longjmp(buffer, value) longjmp(buffer, value)

#endif
