/* The default new handler: throws a bad_alloc. Like compiled code for a
 * function declared throw(bad_alloc), its one call site carries that
 * specification, so anything else leaving it goes to __unexpected. */
#include "cxxrt/records.h"

#define SPECIFICATION_RECORD -24	/* 24 bytes */

	.section .text.sorted.cxxrt_2_default_new_handler, "ax", @progbits
	.globl __default_new_handler
	.hidden __default_new_handler
	.type __default_new_handler, @function
__default_new_handler:
	pushl %ebp
	movl %esp, %ebp
	subl $40, %esp
	call _Z15throw_bad_allocv	/* builds the bad_alloc and throws it */
.Lthrown:
	hlt
.Lspecification_violated:
	leal SPECIFICATION_RECORD(%ebp), %eax
	pushl %eax
	call __unexpected
	hlt
	.size __default_new_handler, . - __default_new_handler

	.data
	.globl __default_new_handler_record, __default_new_handler_actions
	.hidden __default_new_handler_record, __default_new_handler_actions
__default_new_handler_record:
	RECORD_WITH_CALL_SITES(0, 1)
	/* the throw: throw(bad_alloc) */
	CALL_SITE(__default_new_handler, .Lthrown, .Lthrows_bad_alloc_only, __default_new_handler_actions)
__default_new_handler_actions:
.Lthrows_bad_alloc_only:
	.short LAST_ACTION | KIND_SPECIFICATION
	.short 1
	.long .Lspecification_violated
	.long SPECIFICATION_RECORD
	.long .Lbad_alloc_type

	.section .rodata
.Lbad_alloc_type:
	.string "!bad_alloc!"

	.section .note.GNU-stack, "", @progbits
