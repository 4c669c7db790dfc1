/* Entry points of the kernel: the start of the team, the gate through which
 * every system call arrives, the switch to a program, and the helpers that
 * must be exact machine code. */
#include "gate.h"
#include "threads/thread_offsets.h"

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
 * gate/gate_frame.h). On its own path it finds the thread in the region map
 * (threads/thread_table.h), marks it as inside the kernel, runs the call's
 * argument checker if it has one (gate/user_memory.h), and calls the
 * handler with a copy of the caller's argument words (0, 4 or 8 of them, by
 * the call: call_copies), an ordinary cdecl call. Where the thread is not
 * in the map or the test seam is in use, gate_enter does the first part.
 * On the way out the thread is marked as outside the kernel and its
 * attention word tested: when set, gate_serve_pending carries out what is
 * pending (a kill, a suspension, a program signal) before the caller gets
 * its result. Inside the gate EBX holds the call number and ESI the thread.
 * A fault on a bad address inside the kernel resumes at gate_abandoned with
 * "Bad address" (see the kernel's fault handling). */
	.globl gate_entry
	.type gate_entry, @function
gate_entry:
	cmpl $CALL_COUNT, %eax
	jae 9f
	pushl %ebp
	movl %esp, %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	subl $12, %esp
	movl %eax, %ebx
	leal -USER_LOW(%esp), %esi
	cmpl $(USER_HIGH - USER_LOW), %esi
	jae 5f
	shrl $REGION_PAGE_SHIFT, %esi
	movl thread_of_page(, %esi, 4), %esi
	testl %esi, %esi
	jz 5f
	movl %esi, 8(%esp)
	movl $1, THREAD_IN_KERNEL(%esi)
	cmpb $0, seam_in_use
	jne 5f
	movl call_checks(, %ebx, 4), %eax
	testl %eax, %eax
	jnz 6f
1:	jmp *call_copies(, %ebx, 4)
	.globl gate_copy8
gate_copy8:
	pushl 36(%ebp)
	pushl 32(%ebp)
	pushl 28(%ebp)
	pushl 24(%ebp)
	.globl gate_copy4
gate_copy4:
	pushl 20(%ebp)
	pushl 16(%ebp)
	pushl 12(%ebp)
	pushl 8(%ebp)
	.globl gate_copy0
gate_copy0:
	call *call_table(, %ebx, 4)
	.globl gate_return
gate_return:
2:	testl %esi, %esi
	jz 3f
	movl $0, THREAD_IN_KERNEL(%esi)
	cmpl $0, THREAD_ATTENTION(%esi)
	jne 7f
3:	leal -12(%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret

	/* The thread is not in the map, or the seam is in use. */
5:	movl %esp, %ecx
	subl $8, %esp
	pushl %ebx
	pushl %ecx
	call gate_enter
	.globl gate_entered
gate_entered:
	addl $16, %esp
	movl 8(%esp), %esi
	testl %eax, %eax
	jz 1b
	jmp 8f

	/* The call's argument checker, given the frame in EAX; non-zero: it
	 * answered the call. */
6:	movl %eax, %ecx
	movl %esp, %eax
	call *%ecx
	.globl gate_checked
gate_checked:
	testb %al, %al
	jz 1b
8:	movl 4(%esp), %eax
	movl (%esp), %edx
	jmp 2b

	/* Something is pending for the thread. */
7:	leal -24(%ebp), %esp
	movl %eax, 4(%esp)
	movl %edx, (%esp)
	subl $12, %esp
	pushl %esi
	call gate_serve_pending
	addl $16, %esp
	movl 4(%esp), %eax
	movl (%esp), %edx
	jmp 3b

	/* A fault abandoned the call: EBP is the gate's frame again. */
	.globl gate_abandoned
gate_abandoned:
	movl -16(%ebp), %esi
	jmp 2b

9:	movl $0x80007009, %eax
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
