/* Where the gate's entry (gate/entry.S) finds what it reads of a thread's
 * record and of the region map; threads/thread_table.h checks them against
 * the C++ definitions. Read by C++ and assembly. */
#ifndef TESSERA_THREAD_OFFSETS_H
#define TESSERA_THREAD_OFFSETS_H

/* Offsets in struct kernel::Thread. */
#define THREAD_ATTENTION 96
#define THREAD_IN_KERNEL 100

/* The team's range, [USER_LOW, USER_HIGH), and the region map's pages. */
#define USER_LOW 0x80000000
#define USER_HIGH 0xFC000000
#define REGION_PAGE_SHIFT 12

#endif
