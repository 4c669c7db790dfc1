/* The handlers of the kernel's calls as (number, address, argument words)
 * records, in the order of the call numbering. A number whose handler the
 * kernel does not define has address 0 here (a weak reference), and the
 * gate's table gives it the handler that answers "Function not
 * implemented". Kept in assembly so that no C++ declaration has to guess
 * each handler's type. */
#include "gate.h"

#define CALL(number, name, visibility, words) .weak kcall_##name ; .long number, kcall_##name, words ;

	.section .rodata
	.balign 4
	.globl call_handlers
call_handlers:
#include "calls.def"
	.globl call_handlers_end
call_handlers_end:

	.section .note.GNU-stack, "", @progbits
