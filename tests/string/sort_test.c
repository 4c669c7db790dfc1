/* qsort and bsearch: heapsort over elements of any size, with canaries
 * around the array and a comparator that checks every address it is given;
 * binary search with comparison counts. */
#include "harness.h"
#include <stdlib.h>

/* The comparator's view of the array under test: every address handed to
 * it must be an element boundary inside the array. */
static const unsigned char *watched_base;
/* Together with watched_base these fix the span base to base + count * size that note_address
   accepts; watch sets all three at once. */
static size_t watched_count, watched_size;
/* compare_calls is shared by every comparator in the file; stray_addresses only grows in
   note_address and is reset by watch. */
static int compare_calls, stray_addresses;

/* Zeroes both counters, so it must be called just before the one qsort or bsearch whose calls and
   addresses are then read. */
static void watch(const void *base, size_t count, size_t size)
{
    watched_base = base;
    watched_count = count;
    watched_size = size;
    compare_calls = 0;
    stray_addresses = 0;
}

/* Counts a stray for an address below the base, at or past the end, or not a whole number of
   elements from the base. Example: with size 3, base + 6 is accepted, while base + 7 leaves
   remainder 1 and counts as stray. */
static void note_address(const void *element)
{
    const unsigned char *byte = element;
    if (byte < watched_base || byte >= watched_base + watched_count * watched_size ||
        (size_t)(byte - watched_base) % watched_size != 0)
        stray_addresses++;
}

/* Byte-wise order over the whole element, so that the sorted result is
 * unique and any misplaced byte shows up. */
static int bytes_order(const unsigned char *a, const unsigned char *b, size_t size)
{
    /* Returns at the first differing byte, compared as unsigned char, so 0x80 orders after 0x7F;
       zero only when all size bytes match. */
    for (size_t i = 0; i < size; i++)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

/* Takes the element length from watched_size, so watch must have been given the same size that
   qsort receives. */
static int compare_bytes(const void *left, const void *right)
{
    compare_calls++;
    note_address(left);
    note_address(right);
    return bytes_order(left, right, watched_size);
}

static int compare_ints(const void *left, const void *right)
{
    compare_calls++;
    int a = *(const int *)left, b = *(const int *)right;
    /* (a > b) - (a < b) gives exactly -1, 0 or 1 and cannot overflow the way a - b can for extreme
       ints. */
    return (a > b) - (a < b);
}

/* The test's own random source, independent of the library's generators. */
static unsigned int test_seed = 12345;
/* Fixed seed, so every run sees the same numbers. Returning the state shifted right by 8 drops the
   low bits, which cycle with short periods in a power-of-two-modulus congruential generator. */
static unsigned int next_test_number(void)
{
    test_seed = test_seed * 1664525u + 1013904223u;
    return test_seed >> 8;
}

/* Builds the expected result for many_arrays using the same whole-element byte order as
   bytes_order. held keeps one element, so size must not exceed 64; MAX_SIZE is 33. */
static void insertion_sort(unsigned char *base, size_t count, size_t size)
{
    unsigned char held[64];
    for (size_t i = 1; i < count; i++) {
        for (size_t k = 0; k < size; k++) held[k] = base[i * size + k];
        size_t j = i;
        /* Moves greater elements one slot right until one that is not greater is found; stopping
           on order <= 0 leaves equal elements where they are. */
        while (j > 0) {
            const unsigned char *before = base + (j - 1) * size;
            int order = 0;
            for (size_t k = 0; k < size && order == 0; k++)
                if (before[k] != held[k]) order = before[k] < held[k] ? -1 : 1;
            if (order <= 0) break;
            for (size_t k = 0; k < size; k++) base[j * size + k] = before[k];
            j--;
        }
        for (size_t k = 0; k < size; k++) base[j * size + k] = held[k];
    }
}

static void tiny_arrays(void)
{
    harness_group("qsort of 0 and 1 element never compares");
    int single[3] = {7, 99, 7};
    compare_calls = 0;
    /* A null base with a zero count must be accepted without being read. */
    qsort(NULL, 0, sizeof(int), compare_ints);
    qsort(single + 1, 0, sizeof(int), compare_ints);
    qsort(single + 1, 1, sizeof(int), compare_ints);
    CHECK_EQ(compare_calls, 0);
    CHECK_EQ(single[0], 7);
    CHECK_EQ(single[1], 99);
    CHECK_EQ(single[2], 7);

    harness_group("qsort of 5 3 1 4 2");
    /* The -1 values at both ends detect any write before or after the five elements being sorted. */
    int values[7] = {-1, 5, 3, 1, 4, 2, -1};
    qsort(values + 1, 5, sizeof(int), compare_ints);
    for (int i = 1; i <= 5; i++) CHECK_EQ(values[i], i);
    CHECK_EQ(values[0], -1);
    CHECK_EQ(values[6], -1);

    harness_group("qsort of two elements");
    int pair[2] = {9, -9};
    qsort(pair, 2, sizeof(int), compare_ints);
    CHECK_EQ(pair[0], -9);
    CHECK_EQ(pair[1], 9);
}

/* The area for many_arrays holds MAX_COUNT elements of MAX_SIZE bytes, with GUARD canary bytes on
   each side. */
enum { MAX_COUNT = 150, MAX_SIZE = 33, GUARD = 16 };
/* PATTERN_COUNT is the number of patterns; round % PATTERN_COUNT cycles through them. */
enum Pattern { PATTERN_RANDOM, PATTERN_ASCENDING, PATTERN_DESCENDING, PATTERN_EQUAL, PATTERN_COUNT };

static void fill_elements(unsigned char *base, size_t count, size_t size, enum Pattern pattern)
{
    for (size_t i = 0; i < count; i++) {
        unsigned char *element = base + i * size;
        for (size_t k = 0; k < size; k++) {
            /* Few distinct byte values, so equal elements are common. */
            unsigned char byte = (unsigned char)(next_test_number() % 4);
            /* Every element becomes 1, 2, ..., size, so all elements compare equal. */
            if (pattern == PATTERN_EQUAL) byte = (unsigned char)(k + 1);
            /* Ascending and descending set only byte 0. The later bytes stay random, so byte 0
               fixes the order and the rest breaks ties. Descending byte 0 runs from count down to
               1. */
            if (k == 0 && pattern == PATTERN_ASCENDING) byte = (unsigned char)i;
            if (k == 0 && pattern == PATTERN_DESCENDING) byte = (unsigned char)(count - i);
            element[k] = byte;
        }
    }
}

static int same_bytes(const unsigned char *a, const unsigned char *b, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (a[i] != b[i]) return 0;
    return 1;
}

static void many_arrays(void)
{
    harness_group("qsort of many arrays: sorted, a permutation, nothing outside");
    static const size_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 12, 16, 33};
    static unsigned char area[GUARD + MAX_COUNT * MAX_SIZE + GUARD];
    static unsigned char expected[MAX_COUNT * MAX_SIZE];
    int failures = 0, strays = 0, guards_hit = 0;
    for (size_t s = 0; s < COUNT_OF(sizes); s++) {
        size_t size = sizes[s];
        for (int round = 0; round < 24; round++) {
            /* Rounds 0 to 5 give counts 2 to 7. Later rounds give 2 plus 0 to 148, so at most 150,
               which is MAX_COUNT. */
            size_t count = round < 6 ? (size_t)round + 2 : 2 + next_test_number() % (MAX_COUNT - 1);
            enum Pattern pattern = (enum Pattern)(round % PATTERN_COUNT);
            unsigned char *base = area + GUARD;
            /* Refilled every round, so each byte that fill_elements does not write is a canary. */
            harness_fill(area, HARNESS_CANARY, sizeof area);
            fill_elements(base, count, size, pattern);
            for (size_t i = 0; i < count * size; i++) expected[i] = base[i];
            /* Because the order covers the whole element, the sorted result is unique, and
               comparing against it does not depend on the sort being stable. */
            insertion_sort(expected, count, size);

            watch(base, count, size);
            qsort(base, count, size, compare_bytes);
            if (!same_bytes(base, expected, count * size)) {
                failures++;
                harness_print("  size %u count %u pattern %d: wrong order\n", (unsigned)size,
                              (unsigned)count, (int)pattern);
            }
            strays += stray_addresses;
            /* Checks the leading guard, and everything from the end of the used elements to the
               end of the area, unused element space included. */
            if (!harness_untouched(area, GUARD) ||
                !harness_untouched(base + count * size, sizeof area - GUARD - count * size))
                guards_hit++;
        }
    }
    CHECK_EQ(failures, 0);
    CHECK_EQ(strays, 0);
    CHECK_EQ(guards_hit, 0);
}

/* Records whose key repeats but whose payload tells them apart: the sort
 * must keep every record whole. */
struct Record {
    int key;
    int tag;
    /* Derived from tag, so a record assembled from the fields of two different records fails the
       check below. */
    int tag_check;
};

static int compare_record_keys(const void *left, const void *right)
{
    const struct Record *a = left, *b = right;
    return (a->key > b->key) - (a->key < b->key);
}

static void records_stay_whole(void)
{
    harness_group("qsort keeps 12-byte records whole");
    enum { RECORDS = 200 };
    struct Record records[RECORDS];
    int seen[RECORDS] = {0};
    for (int i = 0; i < RECORDS; i++) {
        /* Keys range from -4 to 4, so 200 records share few keys and ties are everywhere. */
        records[i].key = (int)(next_test_number() % 9) - 4;
        records[i].tag = i;
        records[i].tag_check = i * 7919 + 1;
    }
    qsort(records, RECORDS, sizeof(struct Record), compare_record_keys);
    int out_of_order = 0, broken = 0;
    for (int i = 0; i < RECORDS; i++) {
        if (i > 0 && records[i - 1].key > records[i].key) out_of_order++;
        int tag = records[i].tag;
        /* Intact tags are counted in seen. Any tag seen other than once then counts as missing,
           which catches both lost and duplicated records. */
        if (tag < 0 || tag >= RECORDS || records[i].tag_check != tag * 7919 + 1)
            broken++;
        else
            seen[tag]++;
    }
    int missing = 0;
    for (int i = 0; i < RECORDS; i++)
        if (seen[i] != 1) missing++;
    CHECK_EQ(out_of_order, 0);
    CHECK_EQ(broken, 0);
    CHECK_EQ(missing, 0);
}

/* bsearch: the key is on the left of every comparison. */
static int compare_key_int(const void *key, const void *element)
{
    /* Only the element address is checked, since the key lies outside the watched array. */
    compare_calls++;
    note_address(element);
    int a = *(const int *)key, b = *(const int *)element;
    return (a > b) - (a < b);
}

static void search_edges(void)
{
    harness_group("bsearch: one comparison at the front, refusals");
    int values[] = {10, 20};
    int key = 5;
    watch(values, 2, sizeof(int));
    CHECK(bsearch(&key, values, 2, sizeof(int), compare_key_int) == NULL);
    CHECK_EQ(compare_calls, 1);

    key = 10;
    watch(values, 2, sizeof(int));
    CHECK(bsearch(&key, values, 2, sizeof(int), compare_key_int) == &values[0]);
    CHECK_EQ(compare_calls, 1);

    key = 20;
    watch(values, 2, sizeof(int));
    CHECK(bsearch(&key, values, 2, sizeof(int), compare_key_int) == &values[1]);

    key = 25;
    watch(values, 2, sizeof(int));
    CHECK(bsearch(&key, values, 2, sizeof(int), compare_key_int) == NULL);
    /* Covers only this last search, since watch resets the stray counter. */
    CHECK_EQ(stray_addresses, 0);

    /* Missing pieces give null without a single comparison. */
    key = 10;
    /* Each of the five calls lacks a key, base, count, size or comparator and must return null
       before comparing anything. */
    compare_calls = 0;
    CHECK(bsearch(NULL, values, 2, sizeof(int), compare_key_int) == NULL);
    CHECK(bsearch(&key, NULL, 2, sizeof(int), compare_key_int) == NULL);
    CHECK(bsearch(&key, values, 0, sizeof(int), compare_key_int) == NULL);
    CHECK(bsearch(&key, values, 2, 0, compare_key_int) == NULL);
    CHECK(bsearch(&key, values, 2, sizeof(int), NULL) == NULL);
    CHECK_EQ(compare_calls, 0);
}

static void search_every_size(void)
{
    harness_group("bsearch finds every element and no absent key, sizes 1 to 20");
    int values[20];
    for (int i = 0; i < 20; i++) values[i] = 10 * (i + 1);
    int wrong = 0, strays = 0, too_many = 0;
    for (size_t count = 1; count <= 20; count++) {
        /* Keys 5, 10, 15, ..., 10 * count + 5: the multiples of 10 are there. */
        for (int key = 5; key <= 10 * (int)count + 5; key += 5) {
            watch(values, count, sizeof(int));
            int *found = bsearch(&key, values, count, sizeof(int), compare_key_int);
            /* Elements are 10, 20, ..., so key 10k sits at index k - 1 and odd multiples of 5 are
               absent. Example: count 3, key 30 gives values[2], key 35 gives null. */
            int *expected = key % 10 == 0 ? &values[key / 10 - 1] : NULL;
            if (found != expected) {
                wrong++;
                harness_print("  count %u key %d: wrong result\n", (unsigned)count, key);
            }
            strays += stray_addresses;
            /* The front check plus a binary search of 19 elements: at most 6. */
            if (compare_calls > 6) too_many++;
        }
    }
    CHECK_EQ(wrong, 0);
    CHECK_EQ(strays, 0);
    CHECK_EQ(too_many, 0);
}

static int compare_key_bytes(const void *key, const void *element)
{
    compare_calls++;
    note_address(element);
    /* Compares exactly 3 bytes, matching the element size in search_odd_sizes. */
    return bytes_order(key, element, 3);
}

static void search_odd_sizes(void)
{
    harness_group("bsearch over 3-byte elements with repeats");
    unsigned char elements[9][3] = {{0, 0, 1}, {0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {1, 0, 0},
                                    {1, 0, 0}, {1, 0, 7}, {9, 9, 9}, {9, 9, 9}};
    unsigned char keys[][3] = {{0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {1, 0, 7}, {9, 9, 9},
                               {0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {9, 9, 10}};
    int wrong = 0;
    for (size_t i = 0; i < COUNT_OF(keys); i++) {
        watch(elements, 9, 3);
        unsigned char *found = bsearch(keys[i], elements, 9, 3, compare_key_bytes);
        /* Only the first five keys occur. With repeats, any equal element is an acceptable hit, so
           the check compares bytes rather than an address. */
        int present = i < 5;
        if (present ? found == NULL || bytes_order(keys[i], found, 3) != 0 : found != NULL) wrong++;
        if (stray_addresses) wrong++;
    }
    CHECK_EQ(wrong, 0);
}

/* The classic heapsort, written out: sift by comparing with the larger
 * child and swapping. qsort must leave elements with equal keys in exactly
 * the order that this leaves them in. */
static int compare_keys(const void *left, const void *right)
{
    /* Only the first byte is the key; the other bytes are payload that records which element ended
       up where. */
    compare_calls++;
    unsigned a = *(const unsigned char *)left, b = *(const unsigned char *)right;
    return (a > b) - (a < b);
}

/* Indices are 1-based, hence the - 1 on both. */
static void classic_swap(unsigned char *base, size_t size, size_t i, size_t j)
{
    for (size_t k = 0; k < size; k++) {
        unsigned char byte = base[(i - 1) * size + k];
        base[(i - 1) * size + k] = base[(j - 1) * size + k];
        base[(j - 1) * size + k] = byte;
    }
}

/* Sifts element i down in a 1-based heap of h elements. j < h tests for a right child, which
   replaces the left only when strictly larger. The sift stops when the parent is not smaller, so
   equal keys never swap. These tie rules decide where equal keys end. */
static void classic_sift(unsigned char *base, size_t size, size_t i, size_t h)
{
    while (2 * i <= h) {
        size_t j = 2 * i;
        if (j < h && compare_keys(base + (j - 1) * size, base + j * size) < 0) j++;
        if (compare_keys(base + (i - 1) * size, base + (j - 1) * size) >= 0) return;
        classic_swap(base, size, i, j);
        i = j;
    }
}

/* First loop phase: l starts at n / 2 + 1 and is decremented before use, so sifts run from n / 2
   down to 1 and build a max-heap. Then the root is swapped to position r and the heap shrinks.
   Trace for n = 3: sift 1 with h 3; swap 1 and 3, h 2, sift 1; swap 1 and 2, h 1, return. */
static void classic_heapsort(unsigned char *base, size_t n, size_t size)
{
    if (n < 2) return;
    size_t h = n, l = n / 2 + 1, r = n;
    for (;;) {
        if (l > 1) {
            classic_sift(base, size, --l, h);
            continue;
        }
        classic_swap(base, size, 1, r);
        if (--h == 1) return;
        r--;
        classic_sift(base, size, 1, h);
    }
}

/* Key patterns: random with many ties; ascending except for ties (an
 * ascending check must not take ties for order); strictly ascending except
 * for one pair out of place near the end; strictly ascending. */
enum KeyPattern { KEYS_RANDOM, KEYS_ASCENDING_TIES, KEYS_ONE_OUT_OF_PLACE, KEYS_ASCENDING, KEYS_COUNT };

/* Writes only byte 0 of each element and leaves the payload untouched. */
static void fill_keys(unsigned char *base, size_t count, size_t size, enum KeyPattern pattern)
{
    for (size_t i = 0; i < count; i++) {
        unsigned key = (unsigned)(next_test_number() % 5);
        /* Values 0 to 127, distinct while count is at most 128, with ties above that. */
        if (pattern == KEYS_ASCENDING_TIES) key = (unsigned)(i * 128 / count);
        /* i * 255 / count repeats neighbouring keys once count exceeds 255. */
        if (pattern == KEYS_ONE_OUT_OF_PLACE || pattern == KEYS_ASCENDING) key = (unsigned)(i * 255 / count);
        /* Raises the second-to-last key above the last, making exactly that pair out of order when
           count > 2. */
        if (pattern == KEYS_ONE_OUT_OF_PLACE && count > 2 && i == count - 2) key = 255;
        base[i * size] = (unsigned char)key;
    }
}

static int compare_counted_ints(const void *left, const void *right)
{
    compare_calls++;
    int a = *(const int *)left, b = *(const int *)right;
    return (a > b) - (a < b);
}

static void same_order_as_classic_heapsort(void)
{
    harness_group("qsort leaves equal keys where the classic heapsort does");
    /* Keys are the first byte only (few values, so many ties); the rest of
     * each element tells the elements apart. Sizes for word moves, byte
     * moves, and elements too large for the rotation buffer. */
    static const size_t sizes[] = {1, 4, 6, 8, 12, 72, 100};
    /* Both buffers start 4-byte aligned, so element starts stay aligned for the sizes that are
       multiples of 4. */
    static unsigned char ours[400 * 100] __attribute__((aligned(4)));
    static unsigned char theirs[400 * 100] __attribute__((aligned(4)));
    int failures = 0;
    for (size_t s = 0; s < COUNT_OF(sizes); s++)
        for (size_t count = 2; count < 400; count += 1 + count / 3) {
            size_t size = sizes[s];
            for (size_t i = 0; i < count * size; i++) ours[i] = theirs[i] = (unsigned char)next_test_number();
            for (int keys = 0; keys < KEYS_COUNT; keys++) {
                fill_keys(ours, count, size, (enum KeyPattern)keys);
                /* Copies only byte 0, so both arrays are identical before the two sorts, payload
                   included. */
                for (size_t i = 0; i < count; i++) theirs[i * size] = ours[i * size];
                qsort(ours, count, size, compare_keys);
                classic_heapsort(theirs, count, size);
                /* Whole-element comparison checks both the key order and where each equal-key
                   payload landed. */
                failures += !same_bytes(ours, theirs, count * size);
            }
        }
    CHECK_EQ(failures, 0);

    harness_group("qsort of a strictly ascending array: one comparison per neighbour pair");
    static int ascending[1000];
    for (int i = 0; i < 1000; i++) ascending[i] = i * 3;
    compare_calls = 0;
    /* 999 comparisons for 1000 elements is one per neighbour pair, so qsort must detect
       already-sorted input in one pass and stop; the loop below confirms nothing moved. */
    qsort(ascending, 1000, sizeof(int), compare_counted_ints);
    CHECK_EQ(compare_calls, 999);
    int moved = 0;
    for (int i = 0; i < 1000; i++) moved += ascending[i] != i * 3;
    CHECK_EQ(moved, 0);
}

int main(void)
{
    /* All tests draw from the single test_seed, so changing the order of these calls changes the
       data each test gets. */
    tiny_arrays();
    many_arrays();
    same_order_as_classic_heapsort();
    records_stay_whole();
    search_edges();
    search_every_size();
    search_odd_sizes();
    return harness_finish();
}
