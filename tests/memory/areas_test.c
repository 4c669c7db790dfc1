/* The kernel's areas as the heap uses them: placement by the caller's rule
 * (exact, at or above, anywhere), growth in place, freed pages, and clones that share pages
 * with their source. */
#include "harness.h"
#include <native.h>

#define PAGE 4096u

static void placement(void)
{
    harness_group("placement");
    static const struct { uint32_t address_spec; uint32_t request; uint32_t low, high; } cases[] = {
        {ANY_ADDRESS, 0, 0xA0000000u, 0xC0000000u},
        {BASE_ADDRESS, 0x90000000u, 0x90000000u, 0x90100000u},
        {EXACT_ADDRESS, 0x91000000u, 0x91000000u, 0x91000001u},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        void *address = (void *)cases[i].request;
        area_ident area = create_area("placed", &address, cases[i].address_spec, 2 * PAGE, NO_LOCK, READ_AREA | WRITE_AREA);
        CHECK(area > 0);
        CHECK((uint32_t)address >= cases[i].low && (uint32_t)address < cases[i].high);
        CHECK_EQ(area_for((char *)address + PAGE), area);
        CHECK_EQ(delete_area(area), 0);
    }
    void *odd = (void *)0x91000100u;
    CHECK_EQ(create_area("odd", &odd, EXACT_ADDRESS, PAGE, NO_LOCK, READ_AREA), ERR_BAD_VALUE);
    void *any = 0;
    CHECK_EQ(create_area("empty", &any, ANY_ADDRESS, 0, NO_LOCK, READ_AREA), ERR_BAD_VALUE);
}

static void growth_and_freed_pages(void)
{
    harness_group("growth in place and freed pages");
    void *address = (void *)0x90000000u;
    area_ident area = create_area("growing", &address, BASE_ADDRESS, PAGE, NO_LOCK, READ_AREA | WRITE_AREA);
    char *base = address;
    base[0] = 'k';
    CHECK_EQ(resize_area(area, 64 * PAGE), 0);
    base[64 * PAGE - 1] = 'e';
    CHECK_EQ(base[0], 'k');
    area_info info;
    CHECK_EQ(_get_area_info(area, &info, sizeof info), 0);
    CHECK_EQ(info.size, 64 * PAGE);
    CHECK_EQ(info.address, (uint32_t)base);

    for (uint32_t i = 0; i < 64 * PAGE; i++) base[i] = 9;
    /* Fewer pages than a megabyte's worth: nothing needs them cleared, and
     * the heap soon hands them out again, so they are left as they are. */
    CHECK_EQ(_kfree_memory_(base + 100, 3 * PAGE), 0);
    CHECK_EQ(base[PAGE], 9);
    CHECK_EQ(_kfree_memory_(base + 100, 40 * PAGE), 0);
    CHECK_EQ(base[20 * PAGE], 9);
    /* Outside the area: refused. */
    CHECK_EQ(_kfree_memory_(base + 63 * PAGE, 40 * PAGE), ERR_BAD_VALUE);
    /* Many pages go back to the host: whole pages only, and they read back
     * as zero; the partial pages at both ends keep their bytes. */
    CHECK_EQ(resize_area(area, 320 * PAGE), 0);
    for (uint32_t i = 0; i < 320 * PAGE; i++) base[i] = 9;
    CHECK_EQ(_kfree_memory_(base + 100, 300 * PAGE), 0);
    CHECK_EQ(base[99], 9);
    CHECK_EQ(base[PAGE - 1], 9);
    int zero = 1;
    for (uint32_t i = PAGE; i < 300 * PAGE; i++) zero &= base[i] == 0;
    CHECK(zero);
    CHECK_EQ(base[300 * PAGE], 9);
    CHECK_EQ(_kfree_memory_(base + 300 * PAGE, 300 * PAGE), ERR_BAD_VALUE);
    for (uint32_t i = 0; i < 320 * PAGE; i++) base[i] = 9;

    /* Shrinking keeps the address space behind the end, so growing again
     * lands in the same place; the regrown pages are usable. */
    CHECK_EQ(resize_area(area, 2 * PAGE), 0);
    CHECK_EQ(_get_area_info(area, &info, sizeof info), 0);
    CHECK_EQ(info.size, 2 * PAGE);
    CHECK(area_for(base + 2 * PAGE) != area);
    CHECK_EQ(resize_area(area, 80 * PAGE), 0);
    base[80 * PAGE - 1] = 'f';
    base[10 * PAGE] = 'g';
    CHECK_EQ(base[0], 9);
    CHECK_EQ(area_for(base + 79 * PAGE), area);
    /* A shrink by much gives the memory back: what is grown again reads as
     * zero. */
    CHECK_EQ(resize_area(area, 1024 * PAGE), 0);
    base[1000 * PAGE] = 'h';
    CHECK_EQ(resize_area(area, PAGE), 0);
    CHECK_EQ(resize_area(area, 1024 * PAGE), 0);
    CHECK_EQ(base[1000 * PAGE], 0);
    CHECK_EQ(base[0], 9);
    CHECK_EQ(delete_area(area), 0);
}

static void clones(void)
{
    harness_group("clone_area");
    void *address = (void *)0x94000000u; /* room behind it to grow */
    area_ident source = create_area("source", &address, BASE_ADDRESS, 2 * PAGE, NO_LOCK, READ_AREA | WRITE_AREA);
    char *original = address;
    original[5] = 'a';
    void *clone_address = 0;
    area_ident clone = clone_area("clone", &clone_address, ANY_ADDRESS, READ_AREA | WRITE_AREA, source);
    CHECK(clone > 0 && clone != source);
    char *copy = clone_address;
    CHECK(copy != original);
    CHECK_EQ(copy[5], 'a'); /* the contents came along */
    copy[PAGE + 1] = 'b';
    CHECK_EQ(original[PAGE + 1], 'b');
    original[7] = 'c';
    CHECK_EQ(copy[7], 'c');

    /* A second clone, of the clone, shares the same pages. */
    void *third_address = 0;
    area_ident third = clone_area("third", &third_address, ANY_ADDRESS, READ_AREA | WRITE_AREA, clone);
    CHECK(third > 0);
    CHECK_EQ(((char *)third_address)[7], 'c');

    /* Growing the source keeps the sharing of the first pages. */
    CHECK_EQ(resize_area(source, 4 * PAGE), 0);
    original[3 * PAGE] = 'd';
    original[8] = 'e';
    CHECK_EQ(copy[8], 'e');

    CHECK_EQ(delete_area(source), 0);
    copy[9] = 'f';
    CHECK_EQ(((char *)third_address)[9], 'f');
    CHECK_EQ(delete_area(clone), 0);
    CHECK_EQ(delete_area(third), 0);

    void *nowhere = 0;
    CHECK_EQ(clone_area("none", &nowhere, ANY_ADDRESS, READ_AREA, 999999), ERR_BAD_VALUE);
    CHECK_EQ(clone_area("none", 0, ANY_ADDRESS, READ_AREA, 1), ERR_BAD_VALUE);
}

int main(void)
{
    placement();
    growth_and_freed_pages();
    clones();
    return harness_finish();
}
