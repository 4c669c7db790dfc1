/* The image's private copies of two stubs (area_for and _get_area_info), of
 * the same shape as the exported ones, for its constructor-table runner. */
#include "kernel/gate.h"

	.text
	.globl __image_area_for
	.hidden __image_area_for
	.type __image_area_for, @function
__image_area_for:
	movl $85, %eax
	jmp *GATE_ADDRESS
	.size __image_area_for, . - __image_area_for

	.globl __image_get_area_info
	.hidden __image_get_area_info
	.type __image_get_area_info, @function
__image_get_area_info:
	movl $84, %eax
	jmp *GATE_ADDRESS
	.size __image_get_area_info, . - __image_get_area_info

	.section .note.GNU-stack, "", @progbits
