/* __construct_new_array(block, constructor, destructor, element size,
 * count) and __construct_array(array, constructor, destructor, element
 * size, count): construct the elements in ascending order, the element in
 * ECX. Should a constructor throw, the exception tables make the unwinder
 * destroy the elements built so far, from the last to the first: EBX holds
 * the array, ESI the number of elements constructed, and the destructor
 * and element size are the function's own arguments. */
#include "cxxrt/records.h"

#define BLOCK 8
#define CONSTRUCTOR 12
#define DESTRUCTOR 16
#define ELEMENT_SIZE 20
#define COUNT 24
#define COOKIE_SIZE 8

/* The loop shared by both: EBX the array; returns with EAX = EBX. */
.macro CONSTRUCT_ELEMENTS constructed
	xorl %esi, %esi
	movl %ebx, %edi
	cmpl $0, CONSTRUCTOR(%ebp)
	je 2f
1:	cmpl COUNT(%ebp), %esi
	jae 2f
	movl %edi, %ecx
	call *CONSTRUCTOR(%ebp)
\constructed:
	incl %esi
	addl ELEMENT_SIZE(%ebp), %edi
	jmp 1b
2:	movl %ebx, %eax
	leal -12(%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
.endm

.macro SAVE_REGISTERS
	pushl %ebp
	movl %esp, %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
.endm

	.section .text.sorted.cxxrt_2_construct_new_array, "ax", @progbits
	.globl __construct_new_array
	.type __construct_new_array, @function
__construct_new_array:
	SAVE_REGISTERS
	movl BLOCK(%ebp), %ebx
	testl %ebx, %ebx
	jnz 3f
	xorl %eax, %eax
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
3:	movl ELEMENT_SIZE(%ebp), %eax
	movl %eax, 0(%ebx)		/* the cookie: element size, count */
	movl COUNT(%ebp), %eax
	movl %eax, 4(%ebx)
	addl $COOKIE_SIZE, %ebx
	CONSTRUCT_ELEMENTS .Lnew_array_element_built
	.size __construct_new_array, . - __construct_new_array

	.section .text.sorted.cxxrt_2_construct_array, "ax", @progbits
	.globl __construct_array
	.type __construct_array, @function
__construct_array:
	SAVE_REGISTERS
	movl BLOCK(%ebp), %ebx
	CONSTRUCT_ELEMENTS .Larray_element_built
	.size __construct_array, . - __construct_array

	.data
/* Both save EBX, ESI and EDI; one call site each, the constructor's call,
 * whose action destroys the elements built so far. */
.macro PARTIAL_ARRAY_RECORD function, constructed, record, actions
	.globl \record, \actions
	.hidden \record, \actions
\record:
	RECORD_WITH_CALL_SITES(RECORD_SAVES_EBX | RECORD_SAVES_ESI | RECORD_SAVES_EDI, 1)
	CALL_SITE(\function, \constructed, \actions, \actions)
\actions:
	.short LAST_ACTION | KIND_DESTROY_PARTIAL_ARRAY
	.long LOCATION_EBX		/* the array */
	.long LOCATION_ESI		/* elements constructed */
	.long DESTRUCTOR		/* the destructor argument */
	.long ELEMENT_SIZE		/* the element size argument */
.endm
	PARTIAL_ARRAY_RECORD __construct_new_array, .Lnew_array_element_built, __construct_new_array_record, __construct_new_array_actions
	PARTIAL_ARRAY_RECORD __construct_array, .Larray_element_built, __construct_array_record, __construct_array_actions

	.section .note.GNU-stack, "", @progbits
