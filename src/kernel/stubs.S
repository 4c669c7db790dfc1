/* The system-call stubs: one per call number, together in one block in
 * call-number order. A stub loads its number and jumps into the kernel; it
 * pushes, pops and copies nothing, so the kernel's handler sees the caller's
 * arguments as an ordinary callee would and returns straight to the caller
 * with the result in EAX (EDX:EAX for 64-bit results). */
#include "gate.h"

#define EXPORTED(name) .globl name
#define HIDDEN(name) .globl name ; .hidden name
#define CALL(number, name, visibility) \
	visibility(name) ; .type name, @function ; \
	name: movl $number, %eax ; jmp *GATE_ADDRESS ; \
	.size name, . - name

	.text
	.balign 16
#include "calls.def"

	.section .note.GNU-stack, "", @progbits
