/* The heap: the allocation entry points of the team's main heap, and the
 * generic heap functions that run any heap over a heap descriptor and a heap
 * operations table that the caller owns. */
#ifndef _MALLOC_H
#define _MALLOC_H

#include <stddef.h>
#include <stdint.h>
#include <native.h>

#ifdef __cplusplus
extern "C" {
#endif

struct heap_descriptor;
struct heap_operations;

/* A list node of the free fragments of one size; a list head has the same
 * shape (its next is the first free fragment). */
struct heap_fragment_link {
    struct heap_fragment_link *next;
    struct heap_fragment_link *previous;
};

/* A heap descriptor starts cleared, with the lock semaphore made by its
 * owner; the first allocation builds the block table. 148 bytes. */
struct heap_descriptor {
    sem_ident lock_semaphore;
    int32_t lock_count;          /* 0 free; the holder plus the waiters */
    int32_t initialised;
    void *heap_base;
    void *block_table;           /* entry 0: three words per block */
    uint32_t table_capacity;     /* entries */
    uint32_t search_index;       /* where the next free-run search starts */
    uint32_t heap_limit;         /* one past the last block from the core */
    struct heap_fragment_link fragment_lists[12]; /* indexed by log2 of the size */
    void *aligned_blocks;
    uint32_t chunks_used;
    uint32_t bytes_used;
    uint32_t chunks_free;
    uint32_t bytes_free;
};

/* The heap operations table: twelve slots; any of them but the core may be
 * null. Slots 3 to 5 are consulted by the main heap's entry points, slot 6
 * by _memalign; 7 to 10 belong to the debugging heap. */
struct heap_operations {
    status_code (*free_pages)(void *address, size_t length);
    void *(*core)(int32_t increment, struct heap_descriptor *heap);
    void *(*malloc_replacement)(size_t size, struct heap_descriptor *heap, struct heap_operations *table);
    void (*free_replacement)(void *address, struct heap_descriptor *heap, struct heap_operations *table);
    void *(*realloc_replacement)(void *address, size_t size, struct heap_descriptor *heap,
                                 struct heap_operations *table);
    void *(*memalign_replacement)(size_t alignment, size_t size, struct heap_descriptor *heap,
                                  struct heap_operations *table);
    void *(*saved_malloc)(size_t size, struct heap_descriptor *heap, struct heap_operations *table);
    void (*saved_free)(void *address, struct heap_descriptor *heap, struct heap_operations *table);
    void *(*saved_realloc)(void *address, size_t size, struct heap_descriptor *heap,
                           struct heap_operations *table);
    void (*check_failure)(status_code status);
    void (*before_initialisation)(void);
    void (*after_core)(void);
};

/* Heap statistics, returned by value. */
struct mstats {
    size_t bytes_total;
    size_t chunks_used;
    size_t bytes_used;
    size_t chunks_free;
    size_t bytes_free;
};

/* The main heap. */
void *malloc(size_t size);
void free(void *address);
void *realloc(void *address, size_t size);
void *calloc(size_t count, size_t size);
void *memalign(size_t alignment, size_t size);
void *valloc(size_t size);
struct mstats mstats(void);
void *malloc_find_object_address(void *address);
void *unchecked_malloc(size_t size);
void unchecked_free(void *address);
void *unchecked_realloc(void *address, size_t size);
void *sbrk(ptrdiff_t increment);

/* The debugging heap: what a check found, handed to the report function. */
enum mcheck_status {
    MCHECK_OK = 0,           /* no problem */
    MCHECK_FREE = 1,         /* block freed twice */
    MCHECK_FREED_WRITTEN = 2,/* freed block written to */
    MCHECK_HEAD = 3,         /* memory before the block (its header) damaged */
    MCHECK_TAIL = 4          /* memory after the block damaged */
};
int _mcheck(void (*report)(enum mcheck_status status), struct heap_descriptor *heap,
            struct heap_operations *table);
int mcheck(void (*report)(enum mcheck_status status));
int mprobe(void *address);

/* Any heap. */
void *_malloc(size_t size, struct heap_descriptor *heap, struct heap_operations *table);
void _free(void *address, struct heap_descriptor *heap, struct heap_operations *table);
void _cfree(void *address, struct heap_descriptor *heap, struct heap_operations *table);
void *_realloc(void *address, size_t size, struct heap_descriptor *heap, struct heap_operations *table);
void *_calloc(size_t count, size_t size, struct heap_descriptor *heap, struct heap_operations *table);
void *_memalign(size_t alignment, size_t size, struct heap_descriptor *heap, struct heap_operations *table);
void *_valloc(size_t size, struct heap_descriptor *heap, struct heap_operations *table);
struct mstats _mstats(struct heap_descriptor *heap, struct heap_operations *table);
void *_malloc_find_object_address(void *address, struct heap_descriptor *heap, struct heap_operations *table);

#ifdef __cplusplus
}
#endif

#endif
