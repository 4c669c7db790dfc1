/* Entry points of the kernel: the start of the team, the gate through which
 * every system call arrives, the switch to a program, and the helpers that
 * must be exact machine code. */
#include "gate.h"

	.text

/* The host starts the kernel (the program's interpreter) with the initial
 * process stack: argc, argv, envp, auxv. */
	.globl _start
	.type _start, @function
_start:
	xorl %ebp, %ebp
	movl %esp, %eax
	andl $-16, %esp
	subl $12, %esp
	pushl %eax
	call kernel_main
	hlt

/* gate_entry: EAX holds the call number; the stack is exactly as the stub's
 * caller left it (return address, then the arguments). The gate builds a
 * frame of its own that keeps the caller's EBX, ESI, EDI and EBP, with room
 * for the calling thread's record and the result (struct GateFrame in
 * gate/gate_frame.h), and calls gate_enter, which marks the thread as inside
 * the kernel, checks the call's arguments and may answer the call itself (a
 * bad address, a failure forced by a test). Otherwise the handler is called
 * with a copy of the caller's first eight argument words, an ordinary cdecl
 * call. On the way out gate_leave carries out what is pending for the thread
 * (a kill, a suspension, a program signal) before the caller gets its result.
 * A fault on a bad address inside the kernel resumes at gate_return with
 * "Bad address" (see the kernel's fault handling). */
	.globl gate_entry
	.type gate_entry, @function
gate_entry:
	cmpl $CALL_COUNT, %eax
	jae 2f
	pushl %ebp
	movl %esp, %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	subl $12, %esp
	movl %eax, -20(%ebp)
	movl %esp, %ecx
	subl $8, %esp
	pushl %eax
	pushl %ecx
	call gate_enter
	.globl gate_entered
gate_entered:
	addl $16, %esp
	testl %eax, %eax
	jnz 1f
	movl -20(%ebp), %eax
	pushl 36(%ebp)
	pushl 32(%ebp)
	pushl 28(%ebp)
	pushl 24(%ebp)
	pushl 20(%ebp)
	pushl 16(%ebp)
	pushl 12(%ebp)
	pushl 8(%ebp)
	call *call_table(, %eax, 4)
	.globl gate_return
gate_return:
	leal -24(%ebp), %esp
	movl %eax, -20(%ebp)
	movl %edx, -24(%ebp)
1:	subl $12, %esp
	pushl %esp
	addl $12, (%esp)
	call gate_leave
	movl -20(%ebp), %eax
	movl -24(%ebp), %edx
	leal -12(%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
2:	movl $0x80007009, %eax
	movl $-1, %edx
	ret

/* enter_program(entry, stack): switch to the program's stack and jump. */
	.globl enter_program
	.type enter_program, @function
enter_program:
	movl 4(%esp), %eax
	movl 8(%esp), %esp
	xorl %ebp, %ebp
	xorl %ebx, %ebx
	xorl %ecx, %ecx
	xorl %edx, %edx
	xorl %esi, %esi
	xorl %edi, %edi
	jmp *%eax

/* linux_call6(nr, a, b, c, d, e, f): a host call with six arguments. */
	.globl linux_call6
	.type linux_call6, @function
linux_call6:
	pushl %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	movl 20(%esp), %eax
	movl 24(%esp), %ebx
	movl 28(%esp), %ecx
	movl 32(%esp), %edx
	movl 36(%esp), %esi
	movl 40(%esp), %edi
	movl 44(%esp), %ebp
	int $0x80
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret

/* host_clone(flags, child_stack, parent_tid, child_tid): makes a host thread
 * that starts on child_stack, whose first word is the kernel's Thread record,
 * in thread_trampoline(thread). The parent gets the host's result. */
	.globl host_clone
	.type host_clone, @function
host_clone:
	pushl %ebx
	pushl %esi
	pushl %edi
	movl 16(%esp), %ebx
	movl 20(%esp), %ecx
	movl 24(%esp), %edx
	xorl %esi, %esi
	movl 28(%esp), %edi
	movl $120, %eax
	int $0x80
	testl %eax, %eax
	jz 1f
	popl %edi
	popl %esi
	popl %ebx
	ret
1:	xorl %ebp, %ebp
	call thread_trampoline
	hlt

/* run_thread_entry(entry, argument, stack): the first code of a spawned
 * thread's own: switch to the stack point every spawned thread starts at,
 * call entry(argument), and end the thread with its result. */
	.globl run_thread_entry
	.type run_thread_entry, @function
run_thread_entry:
	movl 4(%esp), %eax
	movl 8(%esp), %ecx
	movl 12(%esp), %esp
	xorl %ebp, %ebp
	subl $12, %esp
	pushl %ecx
	call *%eax
	addl $16, %esp
	subl $12, %esp
	pushl %eax
	call thread_finished
	hlt

/* Return path of the kernel's signal handlers. */
	.globl signal_restorer
	.type signal_restorer, @function
signal_restorer:
	movl $173, %eax
	int $0x80
	hlt

/* run_on_stack(handler, number, data, top): calls handler(number, data, 0)
 * with the stack pointer moved to `top` (aligned down to 16 bytes), for a
 * held-back signal whose action asks for the signal stack. */
	.globl run_on_stack
	.type run_on_stack, @function
run_on_stack:
	pushl %ebp
	movl %esp, %ebp
	movl 20(%ebp), %eax
	andl $-16, %eax
	movl %eax, %esp
	subl $4, %esp
	pushl $0
	pushl 16(%ebp)
	pushl 12(%ebp)
	call *8(%ebp)
	movl %ebp, %esp
	popl %ebp
	ret
	.size run_on_stack, . - run_on_stack

/* The gate word: the one fixed address every stub jumps through. */
	.section .gate, "aw"
	.globl gate_word
gate_word:
	.long gate_entry

	.section .note.GNU-stack, "", @progbits
