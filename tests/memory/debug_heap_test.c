/* The debugging heap at level 10 (live-block list and purgatory of 4, no
 * periodic checks: frequency 0), switched on from the environment at
 * start-up: block layout and fill bytes, overruns, damaged headers, double
 * frees that leave both lists intact, writes after free caught when the
 * block leaves the purgatory, reallocation fills, sizes that do not fit and
 * a failed reallocation that keeps the block listed. */
#include "debug_heap_fixtures.h"
#include <stdlib.h>

static void test_layout(void)
{
    harness_group("a new block: header, guards, fill bytes, call chain");
    unsigned char *p = malloc(10);
    struct block_header *h = header_of(p);
    CHECK_EQ(h->mark, LIVE_MARK);
    CHECK_EQ(h->size, 10);
    CHECK_EQ(h->front_guard, FRONT_GUARD);
    CHECK(all_bytes(p, 0xD7, 10));
    CHECK_EQ(back_guard_of(p), BACK_GUARD);
    CHECK(h->call_addresses[0] >= 0x80000000u && h->call_addresses[0] < 0xFC000000u);
    CHECK(h->previous == NULL);                       /* the head of the live list */
    CHECK_EQ(mprobe(p), 0);
    CHECK_NO_REPORT();
    free(p);
    CHECK_EQ(h->mark, FREED_MARK);
    CHECK(all_bytes(p, 0x55, 10));                    /* into the purgatory */
    CHECK_NO_REPORT();
}

static void test_overruns(void)
{
    harness_group("writing past the end or before the start is reported");
    char *p = malloc(5);
    p[5] = 'x';
    CHECK_EQ(mprobe(p), 0);
    CHECK_ONE_REPORT(MCHECK_TAIL);
    free(p);
    CHECK_ONE_REPORT(MCHECK_TAIL);
    p[5] = 0x77;   /* mended, so that the purgatory does not report it again */

    char *q = malloc(5);
    q[-1] ^= 0x40;                                     /* the front guard */
    CHECK_EQ(mprobe(q), 0);
    CHECK_ONE_REPORT(MCHECK_HEAD);
    q[-1] ^= 0x40;
    header_of(q)->size = -3;
    CHECK_EQ(mprobe(q), 0);
    CHECK_ONE_REPORT(MCHECK_HEAD);
    header_of(q)->size = 5;
    char *r = realloc(q, 3);
    CHECK_NO_REPORT();
    r[3] = 0;
    r = realloc(r, 40);
    CHECK_ONE_REPORT(MCHECK_TAIL);
    free(r);
    CHECK_NO_REPORT();
}

static void test_double_free(void)
{
    harness_group("a double free is reported once and leaves both lists intact");
    char *keep = malloc(3);
    char *p = malloc(8);
    struct block_header *h = header_of(p);
    free(p);
    struct block_header saved = *h;
    free(p);
    CHECK_ONE_REPORT(MCHECK_FREE);
    CHECK(memcmp(&saved, h, sizeof saved) == 0);     /* nothing touched */
    CHECK(realloc(p, 20) == NULL);                    /* reallocating it, too */
    CHECK_ONE_REPORT(MCHECK_FREE);
    /* Enough traffic to push p out of the purgatory and to use the lists. */
    for (int i = 0; i < 12; i++) {
        char *t = malloc(i + 1);
        t[0] = 1;
        free(t);
    }
    CHECK_NO_REPORT();
    CHECK_EQ(mprobe(keep), 0);
    CHECK_NO_REPORT();
    free(keep);
    CHECK_NO_REPORT();
}

static void test_write_after_free(void)
{
    harness_group("a write after free is found when the block leaves the purgatory");
    char *p = malloc(16);
    free(p);
    p[7] = 0;
    for (int i = 0; i < 3; i++) free(malloc(4));
    CHECK_NO_REPORT();                                /* still held */
    free(malloc(4));                                  /* the fourth pushes it out */
    CHECK_ONE_REPORT(MCHECK_FREED_WRITTEN);
}

static void test_reallocation(void)
{
    harness_group("realloc: old contents kept, the new part '?', the cut part released");
    char *p = malloc(4);
    memcpy(p, "abcd", 4);
    p = realloc(p, 12);
    CHECK(memcmp(p, "abcd", 4) == 0);
    CHECK(all_bytes(p + 4, 0x3F, 8));
    CHECK_EQ(header_of(p)->size, 12);
    CHECK_EQ(back_guard_of(p), BACK_GUARD);
    p = realloc(p, 2);
    CHECK_EQ(back_guard_of(p), BACK_GUARD);
    CHECK(memcmp(p, "ab", 2) == 0);
    free(p);
    char *fresh = realloc(NULL, 6);
    CHECK(all_bytes(fresh, 0x3F, 6));
    CHECK(header_of(fresh)->call_addresses[0] != 0);
    free(fresh);
    CHECK_NO_REPORT();
}

static void test_sizes_that_do_not_fit(void)
{
    harness_group("requests past 32 bits fail; a failed realloc keeps the block listed");
    CHECK(malloc(0xFFFFFFF0u) == NULL);
    CHECK(malloc(0xFFFFFFFFu - 51) == NULL);
    char *older = malloc(2);
    char *p = malloc(8);
    memcpy(p, "12345678", 8);
    CHECK(realloc(p, 0xFFFFFFF0u) == NULL);
    CHECK(realloc(p, 0x7FFFFF00u) == NULL);          /* fits, but the heap refuses it */
    CHECK(memcmp(p, "12345678", 8) == 0);
    CHECK(header_of(p)->previous == NULL);            /* back at the head ... */
    CHECK(header_of(older)->previous == header_of(p)); /* ... linked both ways */
    CHECK_EQ(mprobe(p), 0);
    free(p);
    free(older);
    CHECK_NO_REPORT();
}

int main(void)
{
    CHECK_EQ(mcheck(record_report), 0);   /* installed at start-up: the report function changes */
    test_layout();
    test_overruns();
    test_double_free();
    test_write_after_free();
    test_reallocation();
    test_sizes_that_do_not_fit();
    return harness_finish();
}
