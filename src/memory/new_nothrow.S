/* operator new(size, const nothrow_t&): allocates like the plain form, but
 * calls the new handler inside a guarded region: a bad_alloc from it is
 * caught, destroyed, and null returned; any other exception violates the
 * function's empty exception specification and goes to __unexpected. */
#include "cxxrt/records.h"

#define CATCH_RECORD -20		/* 20 bytes */
#define SPECIFICATION_RECORD -44	/* 24 bytes */
#define RECORD_DESTRUCTOR 8		/* catch record: object 0, destructor 8 */

	.section .text.sorted.cxxrt_2_new_nothrow, "ax", @progbits
	.globl _ZnwjRK9nothrow_t
	.type _ZnwjRK9nothrow_t, @function
_ZnwjRK9nothrow_t:
	pushl %ebp
	movl %esp, %ebp
	subl $56, %esp
.Lallocate:
	movl 8(%ebp), %eax
	movl %eax, (%esp)
	call __new_allocate
	testl %eax, %eax
	jnz .Lreturn
	call __new_current_handler
	testl %eax, %eax
	jz .Lreturn			/* no handler: null */
	call *%eax			/* the guarded call */
.Lhandler_returned:
	jmp .Lallocate
.Lreturn:
	leave
	ret

.Lcaught_bad_alloc:
	/* Entered with this frame's registers, the stack still deep: destroy
	 * the caught bad_alloc, then leave, which resets the stack. */
	movl CATCH_RECORD + RECORD_DESTRUCTOR(%ebp), %eax
	testl %eax, %eax
	jz 1f
	movl CATCH_RECORD(%ebp), %ecx
	call *%eax
.Lcaught_destroyed:
1:	xorl %eax, %eax
	leave
	ret

.Lspecification_violated:
	leal SPECIFICATION_RECORD(%ebp), %eax
	pushl %eax
	call __unexpected
.Lunexpected_returned:
	hlt
	.size _ZnwjRK9nothrow_t, . - _ZnwjRK9nothrow_t

	.data
	.globl __new_nothrow_record, __new_nothrow_actions
	.hidden __new_nothrow_record, __new_nothrow_actions
__new_nothrow_record:
	RECORD_WITH_CALL_SITES(0, 2)
	/* the new handler: catch bad_alloc, else the specification */
	CALL_SITE(_ZnwjRK9nothrow_t, .Lhandler_returned, .Lcatch_bad_alloc, __new_nothrow_actions)
	/* the caught bad_alloc's destructor: the specification only */
	CALL_SITE(.Lhandler_returned, .Lcaught_destroyed, .Lthrows_nothing, __new_nothrow_actions)
__new_nothrow_actions:
.Lcatch_bad_alloc:
	.short KIND_CATCH
	.long .Lbad_alloc_type
	.long .Lcaught_bad_alloc
	.long CATCH_RECORD
.Lthrows_nothing:
	.short LAST_ACTION | KIND_SPECIFICATION
	.short 0			/* throw(): no type allowed */
	.long .Lspecification_violated
	.long SPECIFICATION_RECORD

	.section .rodata
.Lbad_alloc_type:
	.string "!bad_alloc!"

	.section .note.GNU-stack, "", @progbits
