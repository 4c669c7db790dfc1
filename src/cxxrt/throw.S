/* __throw, the entry into a catch handler, and the engine's calls into
 * compiled code (destructors and storage releases during unwinding). */
#include "cxxrt/records.h"

/* Throw context offsets (eh::ThrowContext). */
#define CONTEXT_SIZE 36

	.text
/* __throw(type, object, destructor): records the thrower's callee-saved
 * registers, its frame pointer and the return address into it in a throw
 * context on this frame, and hands it to the engine; never returns. */
	.globl __throw
	.type __throw, @function
__throw:
	pushl %ebp
	movl %esp, %ebp
	subl $CONTEXT_SIZE, %esp
	movl %ebx, -36(%ebp)		/* ebx */
	movl %esi, -32(%ebp)		/* esi */
	movl %edi, -28(%ebp)		/* edi */
	movl 0(%ebp), %eax
	movl %eax, -24(%ebp)		/* ebp: the thrower's frame */
	movl 4(%ebp), %eax
	movl %eax, -20(%ebp)		/* return address into the thrower */
	movl 8(%ebp), %eax
	movl %eax, -16(%ebp)		/* type string, null to rethrow */
	movl 12(%ebp), %eax
	movl %eax, -12(%ebp)		/* object */
	movl 16(%ebp), %eax
	movl %eax, -8(%ebp)		/* destructor */
	movl $0, -4(%ebp)		/* current record */
	leal -36(%ebp), %eax
	subl $12, %esp
	pushl %eax
	call __eh_throw_engine
	hlt
	.size __throw, . - __throw

/* __eh_enter_handler(context, handler): the handler's frame registers, a
 * clean floating-point unit, and a jump; the stack pointer stays deep so
 * the exception object in the thrower's abandoned frame stays intact. */
	.globl __eh_enter_handler
	.hidden __eh_enter_handler
	.type __eh_enter_handler, @function
__eh_enter_handler:
	movl 4(%esp), %eax
	movl 8(%esp), %edx
	movl 0(%eax), %ebx
	movl 4(%eax), %esi
	movl 8(%eax), %edi
	movl 12(%eax), %ebp
	fninit
	jmp *%edx
	.size __eh_enter_handler, . - __eh_enter_handler

/* __eh_call_destructor(destructor, object): a member call, the object in
 * ECX. An exception that leaves the destructor meets this function's call
 * site, through which no exception may pass, and so ends in terminate. */
	.section .text.sorted.cxxrt_2_call_destructor, "ax", @progbits
	.globl __eh_call_destructor
	.hidden __eh_call_destructor
	.type __eh_call_destructor, @function
__eh_call_destructor:
	pushl %ebp
	movl %esp, %ebp
	movl 12(%ebp), %ecx
	call *8(%ebp)
.Ldestructor_returned:
	leave
	ret
	.size __eh_call_destructor, . - __eh_call_destructor

/* __eh_call_function(function, argument): an ordinary call with one
 * argument (releasing the storage of an object whose construction failed);
 * the same kind of call site. */
	.section .text.sorted.cxxrt_2_call_function, "ax", @progbits
	.globl __eh_call_function
	.hidden __eh_call_function
	.type __eh_call_function, @function
__eh_call_function:
	pushl %ebp
	movl %esp, %ebp
	subl $8, %esp
	pushl 12(%ebp)
	call *8(%ebp)
.Lfunction_returned:
	leave
	ret
	.size __eh_call_function, . - __eh_call_function

	.data
	.globl __eh_call_destructor_record, __eh_call_destructor_actions
	.hidden __eh_call_destructor_record, __eh_call_destructor_actions
__eh_call_destructor_record:
	RECORD_WITH_CALL_SITES(0, 1)
	CALL_SITE(__eh_call_destructor, .Ldestructor_returned, .Ldestructor_no_exception, __eh_call_destructor_actions)
__eh_call_destructor_actions:
.Ldestructor_no_exception:
	.short LAST_ACTION | KIND_NO_EXCEPTION_PASSES

	.globl __eh_call_function_record, __eh_call_function_actions
	.hidden __eh_call_function_record, __eh_call_function_actions
__eh_call_function_record:
	RECORD_WITH_CALL_SITES(0, 1)
	CALL_SITE(__eh_call_function, .Lfunction_returned, .Lfunction_no_exception, __eh_call_function_actions)
__eh_call_function_actions:
.Lfunction_no_exception:
	.short LAST_ACTION | KIND_NO_EXCEPTION_PASSES

	.section .note.GNU-stack, "", @progbits
