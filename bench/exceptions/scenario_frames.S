/* The tessera side of the throw-and-catch benchmark, written as the
 * system's compiler would emit it: a catching function, frames that each
 * hold a local object with a destructor (a cleanup action), and a thrower
 * that builds the exception object in its frame and calls __throw. */
	.text

/* int bench_catch(int depth): 1 when the exception was caught. */
	.globl bench_catch
	.type bench_catch, @function
bench_catch:
	pushl %ebp
	movl %esp, %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	subl $28, %esp			/* catch record at -32 */
	pushl 8(%ebp)
	call bench_frame
.Lcatch_guarded:
	xorl %eax, %eax
	jmp .Lcatch_out
.Lcatch_handler:
	movl -24(%ebp), %eax		/* destroy the exception */
	testl %eax, %eax
	je 1f
	movl -32(%ebp), %ecx
	call *%eax
1:	movl $1, %eax
.Lcatch_out:
	leal -12(%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
.Lbench_catch_record:
	.byte 0xC8
	.long .Lcatch_actions - bench_catch
	.short 1
	.byte .Lcatch_guarded - bench_catch
	.short 0
.Lcatch_actions:
	.short 0x8000 | 16
	.long thrown_type
	.long .Lcatch_handler
	.long -32

/* void bench_frame(int depth): a local object destroyed by a cleanup when
 * an exception passes; depth 1 calls the thrower. */
	.globl bench_frame
	.type bench_frame, @function
bench_frame:
	pushl %ebp
	movl %esp, %ebp
	pushl %ebx
	subl $20, %esp
	movl 8(%ebp), %ebx
	leal -16(%ebp), %ecx
	call bench_construct_local
	cmpl $1, %ebx
	jne 1f
	call bench_thrower
.Lframe_threw:
	jmp 2f
1:	leal -1(%ebx), %eax
	pushl %eax
	call bench_frame
.Lframe_passed:
	addl $4, %esp
2:	leal -16(%ebp), %ecx
	call bench_destroy_local
	movl -4(%ebp), %ebx
	leave
	ret
.Lbench_frame_record:
	.byte 0x08
	.long .Lframe_actions - bench_frame
	.short 2
	.byte .Lframe_threw - bench_frame
	.short 0
	.byte .Lframe_passed - .Lframe_threw
	.short 0
.Lframe_actions:
	.short 0x8000 | 1
	.long -16, bench_destroy_local

	.globl bench_thrower
	.type bench_thrower, @function
bench_thrower:
	pushl %ebp
	movl %esp, %ebp
	subl $24, %esp
	movl $1, -8(%ebp)		/* the exception object: one int */
	pushl $bench_destroy_thrown
	leal -8(%ebp), %eax
	pushl %eax
	pushl $thrown_type
	call __throw
.Lbench_thrower_record:
	.byte 0x01

	.section .rodata
thrown_type:	.string "!Thrown!"
	.p2align 2
function_table:
	.long bench_catch, .Lbench_catch_record - bench_catch
	.long bench_frame, .Lbench_frame_record - bench_frame
	.long bench_thrower, .Lbench_thrower_record - bench_thrower
function_table_end:
	.long 0xFFFFFFFF

	.data
	.globl __image_exception_tables
	.hidden __image_exception_tables
__image_exception_tables:
	.long function_table, function_table_end, 0

	.section .note.GNU-stack, "", @progbits
