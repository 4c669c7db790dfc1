/* The generic heap over a heap of the test's own: a fake core in a static
 * arena that can fail on demand or be moved by "someone else", and a
 * free-pages operation that records its calls. After the targeted cases a
 * randomized sequence checks the block table, the lists and the statistics
 * after every step. */
#include "harness.h"
#include <malloc.h>
#include <native.h>

#define BLOCK 4096u
#define ARENA_SIZE (24u << 20)

static unsigned char arena[ARENA_SIZE] __attribute__((aligned(4096)));

static struct {
    uint32_t start;        /* arena start plus the skew of the test */
    uint32_t end;          /* the break */
    uint32_t limit;        /* the break cannot pass this */
    int fail_after;        /* growing calls that still succeed; -1 = all */
    int core_calls;
    int free_page_calls;
    uint32_t freed_bytes;
} core;

static struct heap_descriptor heap;
static struct heap_operations table;

static void *fake_core(int32_t increment, struct heap_descriptor *h)
{
    (void)h;
    core.core_calls++;
    uint32_t old = core.end;
    if (increment > 0) {
        if (core.fail_after == 0) return 0;
        if (core.fail_after > 0) core.fail_after--;
        if ((uint32_t)increment > core.limit - core.end) return 0;
    }
    core.end += increment;
    return (void *)old;
}

static status_code fake_free_pages(void *address, size_t length)
{
    core.free_page_calls++;
    core.freed_bytes += length;
    /* The pages' contents are gone: make that visible. */
    for (size_t i = 0; i < length; i++) ((unsigned char *)address)[i] = 0xDD;
    return 0;
}

/* A fresh heap whose core starts `skew` bytes into the arena. */
static void fresh_heap(uint32_t skew)
{
    unsigned char *h = (unsigned char *)&heap, *t = (unsigned char *)&table;
    for (size_t i = 0; i < sizeof heap; i++) h[i] = 0;
    for (size_t i = 0; i < sizeof table; i++) t[i] = 0;
    heap.lock_semaphore = create_sem(0, "test heap");
    table.core = fake_core;
    table.free_pages = fake_free_pages;
    core.start = core.end = (uint32_t)arena + skew;
    core.limit = (uint32_t)arena + ARENA_SIZE;
    core.fail_after = -1;
    core.core_calls = core.free_page_calls = 0;
    core.freed_bytes = 0;
}

static void drop_heap(void) { delete_sem(heap.lock_semaphore); }

static void *hmalloc(size_t n) { return _malloc(n, &heap, &table); }
static void hfree(void *p) { _free(p, &heap, &table); }
static void *hrealloc(void *p, size_t n) { return _realloc(p, n, &heap, &table); }
static void *hmemalign(size_t a, size_t n) { return _memalign(a, n, &heap, &table); }
static void *hfind(void *p) { return _malloc_find_object_address(p, &heap, &table); }

/* ---- block-table reading and the invariants ---- */

typedef struct { int32_t first, second, third; } entry_t;
static entry_t *entries(void) { return (entry_t *)heap.block_table; }
static uint32_t index_of(uint32_t address) { return (address - (uint32_t)heap.heap_base) / BLOCK + 1; }
static uint32_t address_of(uint32_t index) { return (uint32_t)heap.heap_base + (index - 1) * BLOCK; }

static int in_free_run(uint32_t index)
{
    entry_t *e = entries();
    for (uint32_t run = e[0].second; run; run = e[run].second)
        if (index >= run && index < run + (uint32_t)e[run].first) return 1;
    return 0;
}

/* Checks everything the heap keeps about itself; returns 1 when all holds. */
static int heap_consistent(void)
{
    if (!heap.initialised) return 1;
    entry_t *e = entries();
    uint32_t chunks_free = 0, bytes_free = 0, chunks_used = 1, bytes_used = heap.table_capacity * 12;
    int ok = 1;

    /* Free runs: ascending, linked both ways, never touching each other. */
    uint32_t previous = 0, previous_end = 0;
    int search_is_a_run = heap.search_index == 0;
    for (uint32_t run = e[0].second; run; run = e[run].second) {
        search_is_a_run |= run == heap.search_index;
        if (run <= previous || e[run].third != (int32_t)previous || e[run].first <= 0) return 0;
        if (previous && previous_end >= run) return 0;
        previous = run;
        previous_end = run + e[run].first;
        chunks_free++;
        bytes_free += e[run].first * BLOCK;
    }
    if (e[0].third != (int32_t)previous || e[0].first != 0) return 0;
    if (!search_is_a_run) return 0;

    /* Fragment lists: back links, and each node's block has its size. */
    uint32_t list_free[12] = {0};
    for (int t = 3; t <= 11; t++) {
        struct heap_fragment_link *back = &heap.fragment_lists[t];
        for (struct heap_fragment_link *node = back->next; node; back = node, node = node->next) {
            if (node->previous != back) return 0;
            if (e[index_of((uint32_t)node)].first != t) return 0;
            list_free[t]++;
        }
    }

    /* Blocks: runs in use, fragment blocks, the table's own blocks. */
    uint32_t fragment_free[12] = {0};
    uint32_t table_index = index_of((uint32_t)heap.block_table);
    uint32_t table_blocks = heap.table_capacity * 12 / BLOCK;
    uint32_t top = index_of(core.end);
    for (uint32_t index = 1; index < top && index < heap.table_capacity;) {
        if (index >= table_index && index < table_index + table_blocks) { index++; continue; }
        if (in_free_run(index)) { index++; continue; }
        entry_t *b = &e[index];
        if (b->first == 0 && b->second > 0) {
            for (int32_t k = 1; k < b->second; k++)
                if (e[index + k].first != 0 || e[index + k].second != -k) ok = 0;
            chunks_used++;
            bytes_used += b->second * BLOCK;
            index += b->second;
            continue;
        }
        if (b->first >= 3 && b->first <= 11) {
            uint32_t size = 1u << b->first, count = BLOCK / size;
            if (b->second < 0 || (uint32_t)b->second >= count) return 0;
            /* The block's free fragments: one stretch from its first free
             * one, then (a freshly cut block) fragments 1 .. unlinked that
             * are not on the list yet. */
            uint32_t first_free = (uint32_t)b->third & 0xFFFF, unlinked = (uint32_t)b->third >> 16;
            int32_t linked = b->second - (int32_t)unlinked;
            if (linked < 0 || (unlinked && !linked)) return 0;
            struct heap_fragment_link *node = (struct heap_fragment_link *)(address_of(index) + first_free * size);
            for (int32_t i = 0; i < linked; i++, node = node->next)
                if (!node || index_of((uint32_t)node) != index) return 0;
            if (unlinked && node) return 0; /* the not yet linked ones end the list */
            fragment_free[b->first] += linked;
            chunks_free += b->second;
            bytes_free += b->second * size;
            chunks_used += count - b->second;
            bytes_used += (count - b->second) * size;
        }
        index++;
    }
    for (int t = 3; t <= 11; t++)
        if (fragment_free[t] != list_free[t]) return 0;
    if (chunks_free != heap.chunks_free || bytes_free != heap.bytes_free) return 0;
    if (chunks_used != heap.chunks_used || bytes_used != heap.bytes_used) return 0;
    return ok;
}

/* ---- targeted cases ---- */

static void small_and_boundary_requests(void)
{
    harness_group("0, 2048 and 2049 bytes");
    fresh_heap(0);
    static const struct { size_t size; uint32_t granted; } cases[] = {
        {0, 8}, {1, 8}, {8, 8}, {9, 16}, {100, 128}, {1024, 1024}, {1025, 2048}, {2048, 2048}, {2049, 4096},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        uint32_t used = heap.bytes_used;
        void *p = hmalloc(cases[i].size);
        void *q = hmalloc(cases[i].size);
        CHECK(p && q && p != q);
        /* Two allocations of one size class differ by its size or more. */
        uint32_t distance = p < q ? (uint32_t)q - (uint32_t)p : (uint32_t)p - (uint32_t)q;
        CHECK(distance >= cases[i].granted);
        if (cases[i].granted <= 2048) CHECK_EQ((uint32_t)p % cases[i].granted, 0);
        else CHECK_EQ((uint32_t)p % BLOCK, 0);
        if (i == 0) CHECK_EQ(heap.bytes_used - used, 12288 + 16); /* the table, two fragments */
        hfree(p);
        hfree(q);
        CHECK(heap_consistent());
    }
    CHECK(hmalloc(0x7FFFFFFF) == 0);
    CHECK(hmalloc(0xFFFFFFFF) == 0);
    CHECK(heap_consistent());
    drop_heap();
}

static void fragments_are_reused_and_blocks_returned(void)
{
    harness_group("fragment reuse and whole-block return");
    fresh_heap(0);
    void *p[256];
    for (int i = 0; i < 256; i++) p[i] = hmalloc(16); /* exactly one block */
    uint32_t block = (uint32_t)p[0] & ~(BLOCK - 1);
    for (int i = 0; i < 256; i++) CHECK_EQ((uint32_t)p[i] & ~(BLOCK - 1), block);
    CHECK_EQ(entries()[index_of(block)].first, 4);
    CHECK_EQ(entries()[index_of(block)].second, 0);

    hfree(p[10]);
    void *again = hmalloc(12);
    CHECK(again == p[10]); /* the freed fragment is handed out first */
    CHECK(heap_consistent());

    int pages_before = core.free_page_calls;
    for (int i = 0; i < 256; i++) hfree(p[i]);
    CHECK(heap_consistent());
    /* The empty block is a free run again and its page went to the kernel. */
    CHECK(in_free_run(index_of(block)));
    CHECK_EQ(core.free_page_calls - pages_before, 1);
    CHECK(heap.fragment_lists[4].next == 0);
    drop_heap();
}

static void reallocation(void)
{
    harness_group("realloc in place, moving, to 0");
    fresh_heap(0);
    unsigned char *p = hmalloc(16);
    for (int i = 0; i < 16; i++) p[i] = (unsigned char)i;
    static const struct { size_t size; int same; } fragment_cases[] = {
        {9, 1}, {16, 1}, {12, 1}, {8, 0}, {17, 0},
    };
    for (size_t i = 0; i < COUNT_OF(fragment_cases); i++) {
        unsigned char *q = hmalloc(16);
        for (int k = 0; k < 16; k++) q[k] = (unsigned char)(k + 1);
        unsigned char *r = hrealloc(q, fragment_cases[i].size);
        CHECK_EQ(r == q, fragment_cases[i].same);
        size_t kept = fragment_cases[i].size < 16 ? fragment_cases[i].size : 16;
        int intact = 1;
        for (size_t k = 0; k < kept; k++) intact &= r[k] == k + 1;
        CHECK(intact);
        hfree(r);
    }

    /* A run shrinks in place and its tail becomes free. */
    unsigned char *run = hmalloc(5 * BLOCK);
    for (uint32_t k = 0; k < 5 * BLOCK; k++) run[k] = (unsigned char)(k * 7);
    CHECK(hrealloc(run, 2 * BLOCK) == run);
    CHECK(in_free_run(index_of((uint32_t)run + 2 * BLOCK)));
    CHECK(hrealloc(run, 2 * BLOCK - 100) == run); /* same block count */
    /* Growing into the free space behind it stays in place. */
    CHECK(hrealloc(run, 4 * BLOCK) == run);
    int intact = 1;
    for (uint32_t k = 0; k < 2 * BLOCK; k++) intact &= run[k] == (unsigned char)(k * 7);
    CHECK(intact);
    CHECK(heap_consistent());

    /* Blocked behind: it moves, with its contents, and the pages are not dropped. */
    void *blocker = hmalloc(3 * BLOCK);
    unsigned char *moved = hrealloc(run, 9 * BLOCK);
    CHECK(moved && moved != run);
    intact = 1;
    for (uint32_t k = 0; k < 2 * BLOCK; k++) intact &= moved[k] == (unsigned char)(k * 7);
    CHECK(intact);
    CHECK(heap_consistent());

    /* A run shrinking to a fragment moves into it. */
    unsigned char *small = hrealloc(moved, 100);
    CHECK(small && entries()[index_of((uint32_t)small)].first == 7);
    intact = 1;
    for (int k = 0; k < 100; k++) intact &= small[k] == (unsigned char)(k * 7);
    CHECK(intact);

    /* To 0: freed, and a fresh 8-byte fragment comes back. */
    void *zero = hrealloc(small, 0);
    CHECK(zero != 0);
    CHECK_EQ(entries()[index_of((uint32_t)zero)].first, 3);
    CHECK(hrealloc(0, 40) != 0);
    CHECK(hrealloc(zero, 0x7FFFFFFF) == 0);
    hfree(blocker);
    CHECK(heap_consistent());
    drop_heap();
}

static void failed_growth_keeps_the_block(void)
{
    harness_group("failed realloc keeps the old block");
    /* With a free run in front of the block (it merges when the block is
     * let go for the move) and without one. */
    static const int free_in_front[] = {1, 0};
    for (size_t s = 0; s < COUNT_OF(free_in_front); s++) {
        fresh_heap(0);
        void *before = hmalloc(2 * BLOCK);
        unsigned char *p = hmalloc(3 * BLOCK);
        void *behind = hmalloc(BLOCK * 2);
        if (free_in_front[s]) hfree(before);
        for (uint32_t k = 0; k < 3 * BLOCK; k++) p[k] = (unsigned char)(k ^ 0x5A);
        core.fail_after = 0;
        int pages = core.free_page_calls;
        CHECK(hrealloc(p, 50 * BLOCK) == 0);
        CHECK_EQ(core.free_page_calls, pages);
        int intact = 1;
        for (uint32_t k = 0; k < 3 * BLOCK; k++) intact &= p[k] == (unsigned char)(k ^ 0x5A);
        CHECK(intact);
        /* It is still allocated: the heap does not hand it out again. */
        CHECK_EQ(entries()[index_of((uint32_t)p)].second, 3);
        CHECK(hfind(p + 5000) == p);
        CHECK(heap_consistent());
        core.fail_after = -1;
        hfree(behind);
        hfree(p);
        CHECK(heap_consistent());
        drop_heap();
    }
}

static void allocation_failures(void)
{
    harness_group("a failing core");
    /* No first block table. */
    fresh_heap(0);
    core.fail_after = 0;
    CHECK(hmalloc(10) == 0);
    CHECK_EQ(heap.initialised, 0);
    core.fail_after = -1;
    CHECK(hmalloc(10) != 0);
    CHECK(heap_consistent());

    /* Fragments and runs both fail cleanly. */
    core.fail_after = 0;
    CHECK(hmalloc(3000) == 0);
    CHECK(hmalloc(100000) == 0);
    CHECK(hmemalign(8192, 100) == 0);
    CHECK(heap_consistent());
    drop_heap();

    /* An unaligned core is padded to a block boundary. */
    fresh_heap(100);
    void *p = hmalloc(10);
    CHECK(p != 0);
    CHECK_EQ((uint32_t)heap.heap_base % BLOCK, 0);
    CHECK(heap_consistent());
    drop_heap();

    /* The table cannot grow: the new core is given back. */
    fresh_heap(0);
    hmalloc(10);
    core.fail_after = 1; /* the run's core succeeds, the new table's fails */
    uint32_t end = core.end;
    CHECK(hmalloc(1100 * BLOCK) == 0);
    CHECK_EQ(core.end, end);
    CHECK_EQ(heap.table_capacity, 1024);
    CHECK(heap_consistent());
    drop_heap();
}

static void table_growth(void)
{
    harness_group("block-table growth past 1024 blocks");
    fresh_heap(0);
    void *first = hmalloc(100);
    uint32_t old_table = (uint32_t)heap.block_table;
    CHECK_EQ(old_table, (uint32_t)heap.heap_base);
    void *big = hmalloc(1000 * BLOCK);
    CHECK_EQ(heap.table_capacity, 1024);
    void *more = hmalloc(100 * BLOCK);
    CHECK(more != 0);
    CHECK_EQ(heap.table_capacity, 2048);
    CHECK((uint32_t)heap.block_table != old_table);
    /* The old table's three blocks are a free run now. */
    CHECK(in_free_run(1) && in_free_run(3));
    CHECK(heap_consistent());
    /* And the next large request may use them. */
    void *reuse = hmalloc(3 * BLOCK);
    CHECK_EQ((uint32_t)reuse, old_table);
    hfree(first);
    hfree(big);
    hfree(more);
    hfree(reuse);
    CHECK(heap_consistent());
    drop_heap();
}

static void top_of_heap_give_back(void)
{
    harness_group("top of heap given back at 8 free blocks");
    fresh_heap(0);
    hmalloc(10);
    void *runs[8];
    for (int i = 0; i < 8; i++) runs[i] = hmalloc(BLOCK);
    uint32_t end = core.end;
    for (int i = 7; i >= 1; i--) hfree(runs[i]);
    CHECK_EQ(core.end, end); /* 7 free blocks at the top stay */
    hfree(runs[0]);
    CHECK_EQ(core.end, end - 8 * BLOCK); /* the 8th goes back with them */
    CHECK_EQ(heap.heap_limit, index_of(core.end));
    CHECK(heap_consistent());

    /* Someone else moved the core: nothing is given back. */
    void *big = hmalloc(10 * BLOCK);
    fake_core(BLOCK, &heap);
    end = core.end;
    hfree(big);
    CHECK_EQ(core.end, end);
    CHECK(heap_consistent());
    /* The next run comes from a fresh piece of core, not across the gap. */
    void *after = hmalloc(20 * BLOCK);
    CHECK(after != 0 && (uint32_t)after >= end);
    CHECK(hfind((char *)end - 100) == 0);
    CHECK(heap_consistent());
    drop_heap();
}

static void finding_objects(void)
{
    harness_group("_malloc_find_object_address");
    fresh_heap(0);
    CHECK(hfind(arena) == 0); /* not initialised */
    char *five = hmalloc(5 * BLOCK);
    char *frag = hmalloc(64);
    char *other = hmalloc(64);
    CHECK(hfind(five + 2 * BLOCK + 17) == five);
    CHECK(hfind(five) == five);
    CHECK(hfind(five + 5 * BLOCK - 1) == five);
    CHECK(hfind(frag + 63) == frag);
    CHECK(hfind(other + 1) == other);
    /* A run that grew by extending the top of the heap. */
    char *grown = hrealloc(five, 9 * BLOCK);
    CHECK(hfind(grown + 3 * BLOCK) == grown);

    /* Addresses in no live allocation. */
    hfree(other);
    char *outside_table = (char *)heap.block_table + 100;
    char *beyond = (char *)core.end + 3 * BLOCK;
    void *nowhere[] = {other, other + 10, outside_table, beyond, (char *)heap.heap_base - 4,
                       (void *)0, (void *)0xFFFFF000};
    for (size_t i = 0; i < COUNT_OF(nowhere); i++) CHECK(hfind(nowhere[i]) == 0);
    hfree(grown);
    CHECK(hfind(grown + 4 * BLOCK) == 0);
    CHECK(heap_consistent());
    drop_heap();
}

static void addresses_that_are_no_allocation(void)
{
    harness_group("free and realloc of addresses the heap did not hand out");
    fresh_heap(0);
    hfree(arena + 64); /* before the heap exists */
    char *run = hmalloc(3 * BLOCK);
    char *fragment = hmalloc(32);
    struct mstats before = _mstats(&heap, &table);
    void *foreign[] = {run + BLOCK, run + 8, fragment + 4, (char *)heap.block_table + BLOCK,
                       (char *)heap.heap_base - BLOCK, (void *)0xFFFFF000};
    for (size_t i = 0; i < COUNT_OF(foreign); i++) {
        hfree(foreign[i]);
        CHECK(hrealloc(foreign[i], 100) == 0);
    }
    struct mstats after = _mstats(&heap, &table);
    CHECK_EQ(after.chunks_used, before.chunks_used);
    CHECK_EQ(after.bytes_free, before.bytes_free);
    CHECK(hfind(run + 2 * BLOCK) == run);
    CHECK(heap_consistent());
    drop_heap();
}

static void aligned_blocks(void)
{
    harness_group("memalign");
    fresh_heap(0);
    static const struct { size_t alignment, size; } cases[] = {
        {0, 10}, {1, 10}, {8, 0}, {64, 0}, {64, 10}, {4096, 100}, {8192, 100}, {8192, 8192}, {3, 7},
        {6, 100}, {6000, 10}, {6000, 9000}, {12, 4096}, {65536, 1},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        size_t a = cases[i].alignment, n = cases[i].size;
        unsigned char *p = hmemalign(a, n);
        CHECK(p != 0);
        if (a > 1) CHECK_EQ((uint32_t)p % a, 0);
        /* All n bytes lie inside the one allocation. */
        for (size_t k = 0; k < n; k++) p[k] = 0xEE;
        if (n) CHECK(hfind(p + n - 1) == p);
        CHECK(hfind(p) == p);
        CHECK(heap_consistent());
        hfree(p);
        CHECK(heap_consistent());
    }

    /* The record of an 8192-aligned block is reused by the next one. */
    void *a = hmemalign(8192, 100);
    void *records = heap.aligned_blocks;
    hfree(a);
    void *b = hmemalign(8192, 100);
    CHECK(heap.aligned_blocks == records);
    CHECK(*(void **)records == 0 || *(void **)records != records);
    /* realloc of an aligned block moves it with its contents. */
    ((char *)b)[0] = 'x';
    char *c = hrealloc(b, 20000);
    CHECK(c && c[0] == 'x');
    hfree(c);
    CHECK(hmemalign(16, 0x7FFFFFF0) == 0);
    CHECK(hmemalign(6000, 0x7FFFF000) == 0);
    CHECK(heap_consistent());
    drop_heap();
}

static void statistics(void)
{
    harness_group("statistics after a known sequence");
    fresh_heap(0);
    void *a = hmalloc(10);        /* 16-byte fragment of a new block */
    void *b = hmalloc(3 * BLOCK); /* a run of 3 */
    void *c = hmalloc(100);       /* 128-byte fragment */
    hfree(b);
    struct mstats s = _mstats(&heap, &table);
    CHECK_EQ(s.bytes_total, core.end - (uint32_t)heap.heap_base);
    CHECK_EQ(s.chunks_used, 3);                 /* table + two fragments */
    CHECK_EQ(s.bytes_used, 12288 + 16 + 128);
    CHECK_EQ(s.chunks_free, 255 + 31 + 1);      /* free fragments + the freed run */
    CHECK_EQ(s.bytes_free, (4096 - 16) + (4096 - 128) + 3 * BLOCK);
    hfree(a);
    hfree(c);
    s = _mstats(&heap, &table);
    CHECK_EQ(s.chunks_used, 1);
    CHECK_EQ(s.bytes_used, 12288);
    CHECK(heap_consistent());
    drop_heap();
}

static void calloc_overflow(void)
{
    harness_group("_calloc");
    fresh_heap(0);
    unsigned char *p = hmalloc(64);
    for (int i = 0; i < 64; i++) p[i] = 0xFF;
    hfree(p);
    unsigned char *q = _calloc(4, 16, &heap, &table);
    int zero = 1;
    for (int i = 0; i < 64; i++) zero &= q[i] == 0;
    CHECK(zero);
    CHECK(_calloc(0x10000, 0x10000, &heap, &table) == 0);
    CHECK(_calloc(0xFFFFFFFF, 2, &heap, &table) == 0);
    CHECK(_calloc(3, 0x30000000, &heap, &table) == 0); /* fits in 32 bits, too large */
    CHECK(heap_consistent());
    drop_heap();
}

static int replaced_memalign_calls;
static void *replacement_memalign(size_t a, size_t n, struct heap_descriptor *h, struct heap_operations *t)
{
    replaced_memalign_calls++;
    return (void *)0x1234;
}
static int before_calls, after_calls;
static void before_initialisation(void) { before_calls++; }
static void after_core(void) { after_calls++; }

static void slots(void)
{
    harness_group("slots 6, 11, 12");
    fresh_heap(0);
    table.before_initialisation = before_initialisation;
    table.after_core = after_core;
    core.fail_after = 0;
    hmalloc(1);
    core.fail_after = -1;
    hmalloc(1);
    CHECK_EQ(before_calls, 2); /* every attempt */
    CHECK(after_calls >= 2);
    table.memalign_replacement = replacement_memalign;
    CHECK(hmemalign(64, 10) == (void *)0x1234);
    CHECK(_valloc(10, &heap, &table) == (void *)0x1234);
    CHECK_EQ(replaced_memalign_calls, 2);
    drop_heap();
}

/* ---- randomized sequence ---- */

static uint32_t seed = 12345;
static uint32_t next_random(void)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

#define LIVE 300
static struct { unsigned char *p; uint32_t size; unsigned char mark; } live[LIVE];

static int live_intact(int i)
{
    for (uint32_t k = 0; k < live[i].size; k++)
        if (live[i].p[k] != (unsigned char)(live[i].mark + k)) return 0;
    return 1;
}

static void fill(int i)
{
    for (uint32_t k = 0; k < live[i].size; k++) live[i].p[k] = (unsigned char)(live[i].mark + k);
}

static uint32_t random_size(void)
{
    switch (next_random() % 8) {
    case 0: return next_random() % 9;
    case 1: case 2: case 3: return next_random() % 300;
    case 4: case 5: return next_random() % 2100;
    case 6: return 2000 + next_random() % 20000;
    default: return next_random() % 200000;
    }
}

/* What a program can see of the heap, step by step: every address handed
 * out (relative to the heap's start) and the statistics after every step.
 * Alignments such as 3000 make the heap's absolute address matter, so the
 * heap lies in an area at a fixed address: the recorded value comes from a
 * heap starting at 0x8000d000, and this address is the same modulo every
 * alignment the sequence asks for (their least common multiple, 3 072 000). */
#define TRACE_HEAP_ADDRESS 0xB028F000u
static uint32_t trace_hash = 2166136261u;
static void trace(uint32_t value)
{
    for (int byte = 0; byte < 4; byte++, value >>= 8) trace_hash = (trace_hash ^ (value & 0xFF)) * 16777619u;
}
static void trace_address(const void *p) { trace(p ? (uint32_t)p - core.start : 0xFFFFFFFFu); }
static void trace_statistics(void)
{
    struct mstats now = _mstats(&heap, &table);
    trace(now.bytes_total);
    trace(now.chunks_used);
    trace(now.bytes_used);
    trace(now.chunks_free);
    trace(now.bytes_free);
}

static void random_sequence(void)
{
    harness_group("randomized sequence keeps the invariants");
    void *place = (void *)TRACE_HEAP_ADDRESS;
    area_ident trace_area = create_area("trace heap", &place, EXACT_ADDRESS, ARENA_SIZE, 0, 3);
    CHECK(trace_area >= 0);
    if (trace_area < 0)
        return;
    fresh_heap(0);
    core.start = core.end = TRACE_HEAP_ADDRESS;
    core.limit = TRACE_HEAP_ADDRESS + ARENA_SIZE;
    int failures = 0;
    for (int step = 0; step < 4000 && failures < 5; step++) {
        if (step) trace_statistics();
        int i = next_random() % LIVE;
        uint32_t operation = next_random() % 10;
        if (!live[i].p) {
            live[i].size = random_size();
            live[i].mark = (unsigned char)step;
            if (operation < 2) {
                static const uint32_t alignments[] = {16, 64, 512, 4096, 8192, 24, 3000};
                uint32_t a = alignments[next_random() % COUNT_OF(alignments)];
                live[i].p = hmemalign(a, live[i].size);
                if (live[i].p && (uint32_t)live[i].p % a) failures++;
            } else {
                live[i].p = hmalloc(live[i].size);
            }
            trace_address(live[i].p);
            if (!live[i].p) { failures++; continue; }
            fill(i);
        } else if (operation < 4) {
            uint32_t size = random_size();
            if (size == 0) size = 1;
            uint32_t kept = size < live[i].size ? size : live[i].size;
            unsigned char *p = hrealloc(live[i].p, size);
            trace_address(p);
            if (!p) { failures++; continue; }
            for (uint32_t k = 0; k < kept; k++)
                if (p[k] != (unsigned char)(live[i].mark + k)) { failures++; break; }
            live[i].p = p;
            live[i].size = size;
            fill(i);
        } else {
            if (!live_intact(i)) failures++;
            if (hfind(live[i].p + live[i].size / 2) != live[i].p && live[i].size) failures++;
            hfree(live[i].p);
            live[i].p = 0;
        }
        if (!heap_consistent()) {
            harness_print("inconsistent after step %d\n", step);
            failures++;
        }
    }
    for (int i = 0; i < LIVE; i++)
        if (live[i].p) {
            if (!live_intact(i)) failures++;
            hfree(live[i].p);
            live[i].p = 0;
        }
    CHECK_EQ(failures, 0);
    /* The same addresses in the same order, and the same statistics, as the
     * heap has always given for this sequence. */
    trace_statistics();
    CHECK_EQ(trace_hash, 0x08070efau);
    CHECK(heap.table_capacity > 1024); /* the sequence went past the first table */
    CHECK(heap_consistent());
    /* Everything freed: only the table and the aligned-block records are in use. */
    uint32_t records = 0;
    for (void **record = heap.aligned_blocks; record; record = *record) records++;
    CHECK(records > 0);
    CHECK_EQ(heap.chunks_used, 1 + records);
    CHECK_EQ(heap.bytes_used, heap.table_capacity * 12 + records * 16);
    drop_heap();
    delete_area(trace_area);
}

int main(void)
{
    small_and_boundary_requests();
    fragments_are_reused_and_blocks_returned();
    reallocation();
    failed_growth_keeps_the_block();
    allocation_failures();
    table_growth();
    top_of_heap_give_back();
    finding_objects();
    addresses_that_are_no_allocation();
    aligned_blocks();
    statistics();
    calloc_overflow();
    slots();
    random_sequence();
    return harness_finish();
}
