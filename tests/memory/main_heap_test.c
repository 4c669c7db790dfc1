/* The main heap's entry points, its "heap" area and sbrk, and the
 * replacement slots they consult. */
#include "harness.h"
#include "test_seam.h"
#include <malloc.h>
#include <native.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define NUMBER_FREE_MEMORY 69

static void entry_points(void)
{
    harness_group("malloc, calloc, realloc, free");
    char *zero = malloc(0);
    char *other = malloc(0);
    CHECK(zero && other && zero != other);
    free(0);
    free(zero);
    free(other);

    unsigned char *dirty = malloc(15);
    for (int i = 0; i < 15; i++) dirty[i] = 0xFF;
    free(dirty);
    unsigned char *clean = calloc(3, 5);
    int zeroed = 1;
    for (int i = 0; i < 15; i++) zeroed &= clean[i] == 0;
    CHECK(zeroed);
    free(clean);
    static const struct { size_t count, size; } overflowing[] = {
        {0x10000, 0x10000}, {0xFFFFFFFF, 2}, {2, 0x80000000}, {0x80000001, 0x80000001},
    };
    for (size_t i = 0; i < COUNT_OF(overflowing); i++)
        CHECK(calloc(overflowing[i].count, overflowing[i].size) == 0);
    CHECK(calloc(0, 100) != 0);

    char *grown = realloc(0, 10);
    grown[0] = 'a';
    grown = realloc(grown, 100000);
    CHECK(grown && grown[0] == 'a');
    CHECK(malloc_find_object_address(grown + 50000) == grown);
    CHECK(realloc(grown, 0) != 0);
    free(malloc(20));

    void *aligned = memalign(256, 1000);
    CHECK(aligned && (uint32_t)aligned % 256 == 0);
    free(aligned);
    void *page = valloc(10);
    CHECK(page && (uint32_t)page % 4096 == 0);
    free(page);
    void *wide = memalign(8192, 10);
    CHECK(wide && (uint32_t)wide % 8192 == 0);
    free(wide);

    void *quiet = unchecked_malloc(40);
    quiet = unchecked_realloc(quiet, 4000);
    CHECK(quiet != 0);
    unchecked_free(quiet);
    CHECK(malloc(0x7FFFFFFF) == 0);
}

static void heap_area(void)
{
    harness_group("the heap area and sbrk");
    free(malloc(1));
    area_ident heap = find_area("heap");
    CHECK(heap > 0);
    area_info info;
    CHECK_EQ(_get_area_info(heap, &info, sizeof info), 0);
    /* Right behind the program, which starts at 0x80000000. */
    CHECK(info.address >= 0x80001000u && info.address < 0x80400000u);
    CHECK_EQ(info.protection, READ_AREA | WRITE_AREA);
    struct mstats before = mstats();
    CHECK_EQ(before.bytes_total, (uint32_t)sbrk(0) - info.address);

    /* The break moves inside the last page without resizing the area. */
    char *start = sbrk(0);
    CHECK(sbrk(100) == start);
    CHECK(sbrk(0) == start + 100);
    CHECK(sbrk(-100) == start + 100);
    CHECK(sbrk(0) == start);

    /* An allocation at the top grows the area, and its free shrinks it. */
    _get_area_info(heap, &info, sizeof info);
    uint32_t size_before = info.size;
    char *volatile top = malloc(2 << 20);
    _get_area_info(heap, &info, sizeof info);
    CHECK(info.size > size_before + (1u << 20));
    free(top);
    _get_area_info(heap, &info, sizeof info);
    CHECK(info.size <= size_before);

    /* A large allocation grows the area in place. */
    char *big = malloc(64 << 20);
    CHECK(big != 0);
    big[0] = 1;
    big[(64 << 20) - 1] = 2;
    CHECK_EQ(area_for(big + (32 << 20)), heap);
    _get_area_info(heap, &info, sizeof info);
    CHECK(info.size >= (64u << 20));
    free(big);

    /* A break that cannot move reports -1 and stays. */
    char *end = sbrk(0);
    CHECK(sbrk(0x7FFFFFFF) == (void *)-1);
    CHECK(sbrk(-0x7FFFFFFF) == (void *)-1);
    CHECK(sbrk(0) == end);
}

/* The team's resident memory in pages, as the host counts it; 0 when it
 * cannot be read. */
static uint32_t resident_pages(void)
{
    char text[128];
    int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return 0;
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return 0;
    text[length] = 0;
    const char *digit = strchr(text, ' ');
    uint32_t pages = 0;
    if (digit)
        while (*++digit >= '0' && *digit <= '9') pages = pages * 10 + (uint32_t)(*digit - '0');
    return pages;
}

static void freed_pages_go_to_the_kernel(void)
{
    harness_group("free pages through _kfree_memory_");
    /* A few pages freed below the top stay as they are: the kernel would
     * keep them, so the heap does not ask it. */
    void *keep = malloc(3 * 4096); /* something after it, so it is not the top */
    char *run = malloc(2 * 4096);
    void *after = malloc(3 * 4096);
    for (int i = 0; i < 2 * 4096; i++) run[i] = 7;
    seam_reset();
    free(run);
    struct SeamTraceEntry call;
    CHECK(!seam_last_call(NUMBER_FREE_MEMORY, &call));
    free(keep);
    free(after);

    /* A large block freed below the top: the heap hands its pages to the
     * kernel, its memory goes back to the host at once, and its pages read
     * back as zero. */
    const uint32_t size = 16u << 20;
    char *large = malloc(size);
    void *above = malloc(3 * 4096);
    CHECK(large && above);
    volatile char *touch = large;
    for (uint32_t i = 0; i < size; i += 4096) touch[i] = 0x5A;
    uint32_t before = resident_pages();
    seam_reset();
    free(large);
    CHECK(seam_last_call(NUMBER_FREE_MEMORY, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)large);
    CHECK_EQ(call.arguments[1], size);
    seam_reset();
    uint32_t after_free = resident_pages();
    CHECK(before != 0 && after_free + (12u << 20) / 4096 < before);
    int zero = 1;
    for (uint32_t i = 0; i < size; i += 4096) zero &= touch[i] == 0;
    CHECK(zero);
    free(above);
}

int main(void)
{
    entry_points();
    heap_area();
    freed_pages_go_to_the_kernel();
    return harness_finish();
}
