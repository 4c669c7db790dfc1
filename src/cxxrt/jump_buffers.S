/* Non-local jumps, the stack allocator and the angle reduction that
 * compiled code calls.
 *
 * Jump buffer: six words, in this order: EBX, ESI, EDI (the registers a
 * called function preserves), the stack pointer as it is after _Setjmp has
 * returned to its caller, EBP, and the address to resume at. The signal
 * mask is neither saved nor restored. */

#define SAVED_EBX 0
#define SAVED_ESI 4
#define SAVED_EDI 8
#define SAVED_ESP 12
#define SAVED_EBP 16
#define SAVED_EIP 20

.macro FUNCTION name
	.globl \name
	.type \name, @function
\name:
.endm

.macro END name
	.size \name, . - \name
.endm

	.text

/* int _Setjmp(jmp_buf buffer): stores the calling context, returns 0.
 * sigsetjmp takes the same buffer and saves no mask: it is this code. */
FUNCTION _Setjmp
FUNCTION sigsetjmp
	movl 4(%esp), %eax
	movl %ebx, SAVED_EBX(%eax)
	movl %esi, SAVED_ESI(%eax)
	movl %edi, SAVED_EDI(%eax)
	leal 4(%esp), %ecx		/* the stack once the return is done */
	movl %ecx, SAVED_ESP(%eax)
	movl %ebp, SAVED_EBP(%eax)
	movl (%esp), %ecx
	movl %ecx, SAVED_EIP(%eax)
	xorl %eax, %eax
	ret
END _Setjmp
END sigsetjmp

/* void longjmp(jmp_buf buffer, int value): _Setjmp returns again, with the
 * value, or with 1 when the value is 0. siglongjmp is this code too. */
FUNCTION longjmp
FUNCTION siglongjmp
	movl 4(%esp), %edx
	movl 8(%esp), %eax
	testl %eax, %eax
	jnz 1f
	incl %eax
1:	movl SAVED_EBX(%edx), %ebx
	movl SAVED_ESI(%edx), %esi
	movl SAVED_EDI(%edx), %edi
	movl SAVED_EBP(%edx), %ebp
	movl SAVED_ESP(%edx), %esp
	jmp *SAVED_EIP(%edx)
END longjmp
END siglongjmp

/* _stack_alloc: the size comes in EAX; the block, rounded up to a multiple
 * of 4, is carved out of the caller's frame and its address returned in
 * EAX. Pages are touched in order on the way down so that a stack's guard
 * page can grow it. */
#define PAGE 4096
FUNCTION _stack_alloc
	popl %ecx			/* the return address */
	addl $3, %eax
	jc .Ltoo_large
	andl $-4, %eax
.Lwhole_pages:
	cmpl $PAGE, %eax
	jb .Lrest
	subl $PAGE, %esp
	orl $0, (%esp)			/* touch the new top of stack */
	subl $PAGE, %eax
	jmp .Lwhole_pages
.Lrest:
	subl %eax, %esp
	movl %esp, %eax
	jmp *%ecx
/* A size within 3 of 4 GB cannot be rounded; it cannot fit either, and
 * touching pages down to the end of the stack ends the team as any
 * overflow does. */
.Ltoo_large:
	movl $0xFFFFFFFC, %eax
	jmp .Lwhole_pages
END _stack_alloc

/* _reduce: the value on top of the floating-point stack becomes its
 * remainder by 2 pi (the double 6.283185307179586), with the sign of the
 * value, by partial remainders repeated until the unit reports the
 * reduction complete (status flag C2 clear). EAX is kept for the caller. */
#define TWO_PI_HIGH 0x401921FB	/* 6.283185307179586 */
#define TWO_PI_LOW 0x54442D18
FUNCTION _reduce
	pushl %eax
	pushl $TWO_PI_HIGH
	pushl $TWO_PI_LOW
	fldl (%esp)
	addl $8, %esp
	fxch %st(1)
.Lpartial:
	fprem
	fnstsw %ax
	testb $0x04, %ah
	jnz .Lpartial
	fstp %st(1)
	popl %eax
	ret
END _reduce

	.section .note.GNU-stack, "", @progbits
