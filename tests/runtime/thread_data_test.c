/* The thread data block: where each thread finds it, how entries are laid
 * out and found again, where the block ends, and what happens when there is
 * no block. The same entry rules run on the main thread's block (laid out
 * by the start-up code) and on a block of a thread from spawn_thread. Each
 * spawned thread runs its checks while the main thread waits for it. The
 * messages are read back from the kernel's debug output. */
#include "runtime_fixtures.h"
#include "test_threads.h"
#include <stdlib.h>

extern int32_t __main_thread_id;
extern int32_t _data_offset_main_;
extern int32_t _data_offset_thread_;

#define BLOCK_MAGIC 0x21544421u
#define CALL_GET_THREAD_STACKS 132

/* Tags of the test's own entries. */
enum {
    TAG_SIX = 0x73697820,    /* 'six ' */
    TAG_INIT = 0x696E6974,   /* 'init' */
    TAG_SHARED = 0x73686172, /* 'shar' */
    TAG_FILL = 0x66696C6C,   /* 'fill' */
    TAG_NINE = 0x6E696E65,   /* 'nine' */
    TAG_EIGHT = 0x65696768,  /* 'eigh' */
    TAG_EMPTY = 0x656D7074,  /* 'empt' */
    TAG_NONE = 0x6E6F6E65,   /* 'none' */
    TAG_SIZES = 0x737A0000,  /* 'sz' plus the row */
};

struct block_header {
    uint32_t magic;
    uint16_t capacity;
    uint16_t used;
};

struct entry_header {
    int32_t tag;
    int32_t size;
};

static uint32_t stack_top(void)
{
    uint32_t stacks[4] = {0, 0, 0, 0};
    _kget_thread_stacks_(find_thread(NULL), stacks);
    return stacks[3];
}

/* Where the calling thread's block header should be. */
static struct block_header *own_header(void)
{
    int32_t offset = find_thread(NULL) == __main_thread_id ? _data_offset_main_ : _data_offset_thread_;
    return (struct block_header *)(stack_top() - (uint32_t)offset - 8);
}

static unsigned char *entry_area(struct block_header *header)
{
    return (unsigned char *)header + 8 - header->capacity;
}

static int all_bytes(const unsigned char *bytes, int value, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (bytes[i] != value)
            return 0;
    return 1;
}

/* ---- running a function on a thread from spawn_thread */

static int32_t run_spawned(thread_entry function, void *argument)
{
    thread_ident thread = spawn_thread(function, "thread data test", NORMAL_PRIORITY, argument);
    CHECK(thread >= 0);
    if (thread < 0)
        return -1;
    CHECK_EQ(resume_thread(thread), 0);
    return join_thread(thread);
}

/* ---- the entry rules, on whichever thread calls */

static const struct {
    int32_t length;
    int32_t size; /* 8 plus the length rounded up to 4, the length taken modulo 65536 */
} size_rows[] = {
    {0, 8}, {1, 12}, {3, 12}, {4, 12}, {5, 16}, {7, 16}, {8, 16}, {13, 24}, {65536 + 4, 12}, {65536 * 3 + 1, 12},
};

static void entry_rules(void)
{
    struct block_header *header = own_header();
    CHECK_EQ(header->magic, BLOCK_MAGIC);
    CHECK_EQ(header->capacity, 1024);
    if (header->magic != BLOCK_MAGIC)
        return;
    unsigned char *area = entry_area(header);
    uint16_t used = header->used;
    /* The free part of the block holds junk, so zero-filling shows. */
    harness_fill(area + used, HARNESS_CANARY, 1016 - used);

    /* _thread_data(tag, 6): 6 zero bytes in a 16-byte entry; found again. */
    unsigned char *six = _thread_data(TAG_SIX, 6);
    CHECK(six == area + used + 8);
    if (!six)
        return;
    struct entry_header *entry = (struct entry_header *)(six - 8);
    CHECK_EQ(entry->tag, TAG_SIX);
    CHECK_EQ(entry->size, 16);
    CHECK(all_bytes(six, 0, 6));
    CHECK_EQ(header->used, used + 16);
    six[0] = 'x';
    CHECK(_thread_data(TAG_SIX, 6) == six);
    CHECK(_thread_data(TAG_SIX, 40) == six);
    CHECK(_thread_find_data(TAG_SIX) == six);
    CHECK_EQ(six[0], 'x');
    CHECK_EQ(header->used, used + 16);

    /* _thread_data_init copies the initial bytes once; afterwards length
     * and initial bytes are ignored. */
    char *text = _thread_data_init(TAG_INIT, 5, "abcde");
    CHECK(text == (char *)six + 16);
    if (!text)
        return;
    CHECK(memcmp(text, "abcde", 5) == 0);
    CHECK_EQ(((struct entry_header *)(text - 8))->size, 16);
    CHECK(_thread_data_init(TAG_INIT, 100, "zzzzzzzzzzzz") == text);
    CHECK(memcmp(text, "abcde", 5) == 0);
    CHECK_EQ(header->used, used + 32);

    /* Entry sizes: packed one after another, each as long as its size. */
    unsigned char *expected = (unsigned char *)text + 16 - 8;
    for (size_t row = 0; row < COUNT_OF(size_rows); row++) {
        uint16_t before = header->used;
        unsigned char *data = _thread_data(TAG_SIZES + (int32_t)row, size_rows[row].length);
        CHECK(data == expected + 8);
        if (!data)
            return;
        CHECK_EQ(((struct entry_header *)(data - 8))->size, size_rows[row].size);
        CHECK_EQ(header->used, before + size_rows[row].size);
        CHECK(all_bytes(data, 0, (size_t)size_rows[row].length & 0xFFFF));
        expected += size_rows[row].size;
    }
    CHECK(_thread_find_data(TAG_NONE) == NULL);
}

static int32_t entry_rules_in_thread(void *unused)
{
    (void)unused;
    CHECK_EQ(own_header()->used, 0); /* a new block is empty */
    entry_rules();
    return 0;
}

static void entries_of_both_kinds_of_thread(void)
{
    harness_group("entries in the main thread's block");
    entry_rules();
    harness_group("entries in a spawned thread's block");
    CHECK_EQ(run_spawned(entry_rules_in_thread, NULL), 0);
}

/* ---- where a spawned thread's block lies */

struct placement {
    int32_t offset;
    uint32_t header;
    uint32_t top;
};

static int32_t report_placement(void *argument)
{
    struct placement *placement = argument;
    placement->offset = _data_offset_thread_;
    placement->top = stack_top();
    placement->header = (uint32_t)own_header();
    return 0;
}

static void spawned_block_placement(void)
{
    harness_group("a spawned thread's block lies at the same distance below its stack's top");
    struct placement first = {0, 0, 0}, second = {0, 0, 0};
    run_spawned(report_placement, &first);
    run_spawned(report_placement, &second);
    CHECK(first.offset > 0 && first.offset < 65536);
    CHECK_EQ(second.offset, first.offset);
    CHECK_EQ(first.top - first.header - 8, (uint32_t)first.offset);
    CHECK_EQ(second.top - second.header - 8, (uint32_t)second.offset);
    /* The block lies in the start function's frame, below the top. */
    CHECK(first.header + 8 <= first.top && first.header + 8 >= first.top - 4096);
}

/* ---- the same tag in two threads */

static int32_t shared_tag_in_thread(void *argument)
{
    char **address = argument;
    *address = _thread_data_init(TAG_SHARED, 4, "thr");
    return *address && memcmp(*address, "thr", 4) == 0 ? 0 : 1;
}

static void same_tag_two_threads(void)
{
    harness_group("the same tag in two threads");
    char *mine = _thread_data_init(TAG_SHARED, 4, "man");
    char *theirs = NULL;
    CHECK(mine != NULL);
    CHECK_EQ(run_spawned(shared_tag_in_thread, &theirs), 0);
    CHECK(theirs != NULL && theirs != mine);
    CHECK(mine && memcmp(mine, "man", 4) == 0);
    CHECK(_thread_find_data(TAG_SHARED) == mine);
}

/* ---- the end of the block */

static int32_t fill_the_block(void *unused)
{
    (void)unused;
    struct block_header *header = own_header();
    CHECK_EQ(header->used, 0);
    unsigned char *fill = _thread_data(TAG_FILL, 992); /* size 1000 */
    CHECK(fill != NULL);
    CHECK_EQ(header->used, 1000);

    /* 9 bytes need 20: 1020 would pass the 1016 bytes before the header. */
    debug_output_clear();
    CHECK(_thread_data(TAG_NINE, 9) == NULL);
    CHECK_EQ(header->used, 1000);
    CHECK_EQ(header->magic, BLOCK_MAGIC);
    CHECK_TEXT(debug_output_text(), "out of space: 1000 9 1024\n");
    CHECK(_thread_find_data(TAG_NINE) == NULL);

    /* 8 bytes need 16: exactly the room left. */
    unsigned char *eight = _thread_data(TAG_EIGHT, 8);
    CHECK(eight == fill + 1000);
    CHECK_EQ(header->used, 1016);
    CHECK_EQ(header->magic, BLOCK_MAGIC);
    CHECK_EQ(header->capacity, 1024);
    CHECK(eight && eight + 8 == (unsigned char *)header);

    /* Full: even an empty entry is refused, existing ones are still found. */
    debug_output_clear();
    CHECK(_thread_data(TAG_EMPTY, 0) == NULL);
    CHECK_TEXT(debug_output_text(), "out of space: 1016 0 1024\n");
    CHECK(_thread_data(TAG_FILL, 992) == fill);
    CHECK(_thread_find_data(TAG_EIGHT) == eight);
    CHECK_EQ(header->used, 1016);
    return 0;
}

static void block_limits(void)
{
    harness_group("the end of the block");
    CHECK_EQ(run_spawned(fill_the_block, NULL), 0);
}

/* ---- no block */

struct no_block_result {
    int32_t offset;
    uint32_t top;
    void *found, *made;
};

/* A thread made straight through the kernel has no block. It must not
 * touch errno or the harness; the main thread checks what it saw. The word
 * where the magic should be lies in the thread's own frames, so its value
 * in the message is not checked. */
static int32_t look_without_block(void *argument)
{
    struct no_block_result *result = argument;
    result->offset = _data_offset_thread_;
    result->top = stack_top();
    result->found = _thread_find_data(TAG_SIX);
    result->made = _thread_data(TAG_SIX, 4);
    return 0;
}

static int count_of(const char *text, const char *part)
{
    int count = 0;
    for (const char *at = text; (at = strstr(at, part)) != NULL; at++)
        count++;
    return count;
}

static void without_a_block(void)
{
    harness_group("a thread without a block");
    struct no_block_result result = {0, 0, (void *)1, (void *)1};
    debug_output_clear();
    thread_ident thread = start_thread(look_without_block, &result);
    CHECK(thread >= 0);
    CHECK_EQ(join_thread(thread), 0);
    CHECK(result.found == NULL);
    CHECK(result.made == NULL);
    uint32_t header_end = result.top - (uint32_t)result.offset;
    char where[128];
    sprintf(where, "top: 0x%x, magic_addr: 0x%x\nmagic not found: read 0x", header_end, header_end - 8);
    const char *text = debug_output_text();
    CHECK(strncmp(text, where, strlen(where)) == 0);
    CHECK_EQ(count_of(text, where), 2);
    CHECK_EQ(count_of(text, "\n"), 5);
    const char *last = "thread_alloc_data: bottom is NULL\n";
    CHECK(strlen(text) > strlen(last) && strcmp(text + strlen(text) - strlen(last), last) == 0);

    harness_group("the kernel does not describe the caller's stack");
    debug_output_clear();
    seam_reset();
    seam_fail(CALL_GET_THREAD_STACKS, ERR_BAD_THREAD_ID, 2);
    CHECK(_thread_find_data(TAG_SIX) == NULL);
    CHECK(_thread_data(TAG_NONE, 4) == NULL);
    seam_reset();
    CHECK_TEXT(debug_output_text(), "get_thread_stacks failed\nget_thread_stacks failed\n"
                                    "thread_alloc_data: bottom is NULL\n");
    /* The main thread's entries are all still there afterwards. */
    CHECK(_thread_find_data(TAG_SIX) != NULL);
    CHECK(_thread_find_data(TAG_NONE) == NULL);
}

int main(void)
{
    CHECK(debug_output_path() != NULL);
    entries_of_both_kinds_of_thread();
    spawned_block_placement();
    same_tag_two_threads();
    block_limits();
    without_a_block();
    return harness_finish();
}
