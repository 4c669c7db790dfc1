/* The test seam's stub and a way into the gate with any call number. */
#include "gate.h"

	.text
	.globl kernel_seam
	.type kernel_seam, @function
kernel_seam:
	movl $SEAM_CALL, %eax
	jmp *GATE_ADDRESS

/* gate_call(number, a, b, c): the gate sees a, b, c as a stub's caller would
 * have pushed them. */
	.globl gate_call
	.type gate_call, @function
gate_call:
	pushl %ebp
	movl %esp, %ebp
	pushl 20(%ebp)
	pushl 16(%ebp)
	pushl 12(%ebp)
	movl 8(%ebp), %eax
	call *GATE_ADDRESS
	leave
	ret

	.section .note.GNU-stack, "", @progbits
