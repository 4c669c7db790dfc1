/* Conversions between 64-bit integers and float or double, on the
 * floating-point unit. Integer to floating point: the value is loaded as a
 * signed 64-bit integer (exact in the unit's 64-bit mantissa) and 2 to the
 * 64th is added when bit 63 is set, which is also exact; the one rounding
 * happens on the store. Floating point to integer: the unit's store rounds
 * by its current mode and gives the integer-indefinite value (only bit 63
 * set) outside the signed range.
 *
 * Stack at entry: 4(%esp) the result's address, 8(%esp) the operand. */

#define TWO_TO_THE_64TH 0x5F800000	/* as a float */

	.text

/* Loads the 64-bit operand at 8(%esp) and adds 2^64 when it is unsigned
 * and its top bit is set. */
.macro LOAD_UNSIGNED
	fildll 8(%esp)
	testb $0x80, 15(%esp)
	jz 1f
	pushl $TWO_TO_THE_64TH
	fadds (%esp)
	addl $4, %esp
1:
.endm

.macro FUNCTION name
	.globl \name
	.type \name, @function
\name:
.endm

.macro END name
	.size \name, . - \name
.endm

FUNCTION __rt_u64tof32
	LOAD_UNSIGNED
	movl 4(%esp), %eax
	fstps (%eax)
	ret
END __rt_u64tof32

FUNCTION __rt_u64tof64
	LOAD_UNSIGNED
	movl 4(%esp), %eax
	fstpl (%eax)
	ret
END __rt_u64tof64

FUNCTION __rt_s64tof32
	fildll 8(%esp)
	movl 4(%esp), %eax
	fstps (%eax)
	ret
END __rt_s64tof32

FUNCTION __rt_s64tof64
	fildll 8(%esp)
	movl 4(%esp), %eax
	fstpl (%eax)
	ret
END __rt_s64tof64

/* The unsigned and signed forms store alike. */
FUNCTION __rt_f32tou64
FUNCTION __rt_f32tos64
	flds 8(%esp)
	movl 4(%esp), %eax
	fistpll (%eax)
	ret
END __rt_f32tou64
END __rt_f32tos64

FUNCTION __rt_f64tou64
FUNCTION __rt_f64tos64
	fldl 8(%esp)
	movl 4(%esp), %eax
	fistpll (%eax)
	ret
END __rt_f64tou64
END __rt_f64tos64

	.section .note.GNU-stack, "", @progbits
