/* _start: the first code of a program. The kernel enters it on the main
 * thread's stack holding argc, argv..., 0, envp..., 0. */
	.text
	.globl _start
	.type _start, @function
_start:
	xorl %ebp, %ebp
	movl %esp, %eax
	andl $-16, %esp
	subl $12, %esp
	pushl %eax
	call __start_program
	hlt
	.size _start, . - _start

	.section .note.GNU-stack, "", @progbits
