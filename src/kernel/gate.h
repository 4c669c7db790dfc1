/* The gate between the library and the kernel.
 *
 * Every system-call stub loads its call number into EAX and jumps through the
 * word at GATE_ADDRESS. The kernel maps that word before any image runs; it
 * holds the address of the kernel's entry, which dispatches on EAX with the
 * caller's arguments left exactly where the caller pushed them.
 * This header is read by C, C++ and assembly. */
#ifndef TESSERA_KERNEL_GATE_H
#define TESSERA_KERNEL_GATE_H

#define GATE_ADDRESS 0x6FFFF000
#define CALL_COUNT 189

/* Numbers without a stub that the kernel keeps for itself. */
#define SEAM_CALL 6

#endif
