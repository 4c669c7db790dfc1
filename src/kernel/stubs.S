/* The system-call stubs: one per call number, together in one block in
 * call-number order. A stub loads its number and jumps into the kernel; it
 * pushes, pops and copies nothing, so the kernel's handler sees the caller's
 * arguments as an ordinary callee would and returns straight to the caller
 * with the result in EAX (EDX:EAX for 64-bit results). */
#include "gate.h"

#define EXPORTED(name) .globl name
#define HIDDEN(name) .globl name ; .hidden name
/* Each stub also has a hidden name, stub.<name>, by which the library's own
 * code calls it (see kernel/syscalls.h): a call the compiler knows to stay
 * inside the library needs no set-up of the global offset table. */
#define CALL(number, name, visibility, words) \
	visibility(name) ; .type name, @function ; \
	.globl stub.name ; .hidden stub.name ; .type stub.name, @function ; \
	name: stub.name: movl $number, %eax ; jmp *GATE_ADDRESS ; \
	.size name, . - name ; .size stub.name, . - stub.name

	.text
	.balign 16
#include "calls.def"

	.section .note.GNU-stack, "", @progbits
