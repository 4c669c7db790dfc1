/* Leak checking (C++): switches, recorders, counters and reports. The
 * malloc family and operator new record into their tables while their
 * checker is on; a dump prints the call sites that hold the most memory. */
#ifndef _LEAK_CHECKING_H
#define _LEAK_CHECKING_H
#ifdef __cplusplus
#include <stddef.h>
#include <stdint.h>

class MallocLeakCheckTable;
class NewLeakCheckTable;

extern bool mallocLeakCheckingOn;
extern bool newLeakCheckingOn;
extern MallocLeakCheckTable *mallocTable;
extern NewLeakCheckTable *newTable;
extern int32_t malloc_count;
extern int32_t outstanding_malloc_count;
extern int32_t new_count;
extern int32_t outstanding_new_count;

void SetMallocLeakChecking(bool on);
bool MallocLeakChecking();
void SetNewLeakChecking(bool on);
bool NewLeakChecking();

void record_malloc(void *address, size_t size);
void record_realloc(void *new_address, void *old_address, size_t size);
void record_free(void *address);
void record_new(void *address, size_t size);
void record_delete(void *address);

void DumpMallocLeakCheckTable();
void DumpNewLeakCheckTable();

#endif
#endif
