/* __unexpected(specification record): called by the handler of a violated
 * exception specification. Calls unexpected() inside a block that catches
 * everything; if unexpected() returns, terminates. What its exception may
 * become (rethrown, replaced by bad_exception, or the end) is decided in
 * __eh_unexpected_caught, called from the catch block. */
#include "cxxrt/records.h"

#define CATCH_RECORD -20	/* 20 bytes below the frame pointer */

	.section .text.sorted.cxxrt_2_unexpected, "ax", @progbits
	.globl __unexpected
	.type __unexpected, @function
__unexpected:
	pushl %ebp
	movl %esp, %ebp
	subl $24, %esp
	call __eh_unexpected_entry	/* unexpected() */
.Lunexpected_returned:
	call __eh_terminate
.Lcaught:
	/* Entered by the engine with this frame's registers and the stack as
	 * deep as the throw left it. */
	leal CATCH_RECORD(%ebp), %eax
	pushl %eax
	pushl 8(%ebp)
	call __eh_unexpected_caught	/* rethrows, throws or terminates */
.Lcaught_returned:
	hlt
	.size __unexpected, . - __unexpected

	.data
	.globl __unexpected_record, __unexpected_actions
	.hidden __unexpected_record, __unexpected_actions
__unexpected_record:
	RECORD_WITH_CALL_SITES(0, 2)
	/* the call of unexpected(): catch everything */
	CALL_SITE(__unexpected, .Lunexpected_returned, .Lcatch_everything, __unexpected_actions)
	/* the call from the catch block: inside the catch, so a new exception
	 * destroys the caught one and a rethrow finds it */
	CALL_SITE(.Lunexpected_returned, .Lcaught_returned, .Linside_catch, __unexpected_actions)
__unexpected_actions:
.Lcatch_everything:
	.short LAST_ACTION | KIND_CATCH
	.long 0				/* any type */
	.long .Lcaught
	.long CATCH_RECORD
.Linside_catch:
	.short LAST_ACTION | KIND_INSIDE_CATCH
	.long CATCH_RECORD

	.section .note.GNU-stack, "", @progbits
