/* Every image is mapped with the rights its segments declare, read back
 * from the team's own map (/proc/self/maps): code and read-only data never
 * writable, data writable but never executable, the RELRO range read-only
 * after relocation, and nothing anywhere both writable and executable. The
 * program, tessera.so, the libraries and an add-on loaded later are all
 * checked; so are the gate page, the kernel's code and areas with each
 * protection. */
#include "harness.h"
#include "gate.h"
#include <fcntl.h>
#include <native.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

/* The page size used to round addresses down with ~(PAGE - 1): 0x40003A10 becomes 0x40003000. */
#define PAGE 4096u

/* --- the team's map --------------------------------------------------- */

struct Mapping {
    /* One line of the map: start inclusive, end exclusive, and the first four rights characters
       such as r-xp, kept NUL-terminated so they can be printed. */
    uint32_t start, end;
    char rights[5];
};

/* Lines after the 1024th are ignored, and map_text holds at most 128 KiB minus one of the file. */
static struct Mapping mappings[1024];
static int mapping_count;
static char map_text[128 * 1024];

static uint32_t hex_value(const char **cursor)
{
    /* Reads lowercase hex digits and leaves the cursor on the first other character: for
       c0001000-c0003000 the first call returns 0xC0001000 with the cursor on the dash. */
    uint32_t value = 0;
    for (;; (*cursor)++) {
        char c = **cursor;
        if (c >= '0' && c <= '9') value = value * 16 + (uint32_t)(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + (uint32_t)(c - 'a' + 10);
        else return value;
    }
}

static void read_map(void)
{
    int fd = open("/proc/self/maps", O_RDONLY);
    size_t length = 0;
    ssize_t got;
    while (fd >= 0 && length < sizeof map_text - 1 && (got = read(fd, map_text + length, sizeof map_text - 1 - length)) > 0)
        length += (size_t)got;
    close(fd);
    map_text[length] = '\0';
    /* Rebuilt from scratch on each call, so callers read the map again after any change to areas
       or images. */
    mapping_count = 0;
    for (const char *line = map_text; *line && mapping_count < (int)COUNT_OF(mappings);) {
        struct Mapping *mapping = &mappings[mapping_count++];
        mapping->start = hex_value(&line);
        /* Skips the dash between the two addresses; the next skip passes the space before the
           rights. */
        line++;
        mapping->end = hex_value(&line);
        line++;
        memcpy(mapping->rights, line, 4);
        mapping->rights[4] = '\0';
        while (*line && *line != '\n') line++;
        if (*line) line++;
    }
}

/* Returns the first mapping that holds the address, or NULL when no mapping covers it. */
static const struct Mapping *mapping_of(uint32_t page)
{
    for (int i = 0; i < mapping_count; i++)
        if (page >= mappings[i].start && page < mappings[i].end) return &mappings[i];
    return NULL;
}

/* --- an image's segments, from its file ------------------------------- */

struct ProgramHeader {
    uint32_t type, offset, address, physical_address, file_size, memory_size, flags, align;
};
enum { LOAD = 1, RELRO = 0x6474E552, EXECUTE = 1, WRITE = 2 };

static struct ProgramHeader headers[64];
static int header_count;

static int read_headers(const char *path)
{
    unsigned char start[52];
    int fd = open(path, O_RDONLY);
    if (fd < 0 || read(fd, start, sizeof start) != sizeof start) return 0;
    uint32_t table, count;
    /* Offsets 28 and 44 of the 52-byte header hold the program header table's offset and its
       little-endian entry count; more than 64 entries are cut to 64. */
    memcpy(&table, start + 28, 4);
    count = (uint32_t)(start[44] | start[45] << 8);
    if (count > COUNT_OF(headers)) count = COUNT_OF(headers);
    int ok = lseek(fd, table, SEEK_SET) == (off_t)table &&
             read(fd, headers, count * sizeof headers[0]) == (ssize_t)(count * sizeof headers[0]);
    close(fd);
    /* On a failed read header_count is 0, so bias_of and wrong_pages then see no segments. */
    header_count = ok ? (int)count : 0;
    return ok;
}

/* Load address minus link address: the first executable segment is at
 * the image's text address. */
static uint32_t bias_of(const image_info *info)
{
    /* Text at 0x40001000 with the executable segment linked at 0x1000 gives bias 0x40000000; with
       no executable LOAD segment the bias is 0. */
    for (int i = 0; i < header_count; i++)
        if (headers[i].type == LOAD && (headers[i].flags & EXECUTE)) return info->text - headers[i].address;
    return 0;
}

static int in_relro(uint32_t page, uint32_t bias)
{
    for (int i = 0; i < header_count; i++) {
        if (headers[i].type != RELRO) continue;
        uint32_t start = (headers[i].address + bias) & ~(PAGE - 1);
        /* Both ends round down, so only whole pages count: a RELRO range at 0x40003000 of 0x1800
           bytes covers just the page at 0x40003000, and the partial page after it may stay
           writable. */
        uint32_t end = (headers[i].address + bias + headers[i].memory_size) & ~(PAGE - 1);
        if (page >= start && page < end) return 1;
    }
    return 0;
}

/* Every page of every loadable segment: readable; writable exactly when
 * the segment is and the page is not in the RELRO range; executable only
 * when the segment is (the emulator may not show execute rights at all). */
static int wrong_pages(const image_info *info)
{
    int wrong = 0;
    uint32_t bias = bias_of(info);
    for (int i = 0; i < header_count; i++) {
        const struct ProgramHeader *segment = &headers[i];
        if (segment->type != LOAD) continue;
        uint32_t first = (segment->address + bias) & ~(PAGE - 1);
        /* The first page is rounded down but end stays exact, so a partly used last page is
           checked too: memory size 0x1001 from 0x40003000 checks the pages at 0x40003000 and
           0x40004000. */
        uint32_t end = segment->address + bias + segment->memory_size;
        for (uint32_t page = first; page < end; page += PAGE) {
            const struct Mapping *mapping = mapping_of(page);
            int writable = (segment->flags & WRITE) && !in_relro(page, bias);
            /* A page fails when it is unmapped or unreadable, when its write right differs from
               what the segment and RELRO require, or when it is executable in a segment without
               EXECUTE; a missing x is never a failure. */
            if (!mapping || mapping->rights[0] != 'r' || (mapping->rights[1] == 'w') != writable ||
                (mapping->rights[2] == 'x' && !(segment->flags & EXECUTE))) {
                harness_print("%s: page %x is %s\n", info->name, page, mapping ? mapping->rights : "unmapped");
                wrong++;
            }
        }
    }
    return wrong;
}

static void check_every_image(int expected_images)
{
    read_map();
    image_info info;
    int32_t cookie = 0;
    int images = 0;
    /* Every image's headers come from the file its record names, all checked against the one map
       read before the walk. */
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        images++;
        CHECK(read_headers(info.name));
        CHECK_EQ(wrong_pages(&info), 0);
    }
    CHECK_EQ(images, expected_images);
}

static void nothing_writable_and_executable(void)
{
    read_map();
    int both = 0;
    for (int i = 0; i < mapping_count; i++)
        if (mappings[i].rights[1] == 'w' && mappings[i].rights[2] == 'x') both++;
    CHECK(mapping_count > 0);
    CHECK_EQ(both, 0);
}

static int image_total(void)
{
    image_info info;
    int32_t cookie = 0, count = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) count++;
    return count;
}

int main(void)
{
    harness_group("the program and its libraries");
    int program_images = image_total();
    CHECK(program_images >= 2);
    check_every_image(program_images);

    harness_group("an add-on and its library, loaded later");
    image_ident add_on = load_add_on(TOP);
    CHECK(add_on > 0);
    /* TOP brings the library it needs with it, so the count grows by two. */
    check_every_image(program_images + 2);
    nothing_writable_and_executable();

    harness_group("the gate page and the kernel's code it leads to");
    read_map();
    const struct Mapping *gate = mapping_of(GATE_ADDRESS);
    CHECK(gate && gate->rights[0] == 'r' && gate->rights[1] != 'w');
    /* The first word of the gate page is an address in the kernel's code; that word's page must be
       mapped readable and not writable. */
    const struct Mapping *kernel_code = mapping_of(*(const uint32_t *)GATE_ADDRESS & ~(PAGE - 1));
    CHECK(kernel_code && kernel_code->rights[0] == 'r' && kernel_code->rights[1] != 'w');

    harness_group("areas keep the protection they are given, never executable");
    /* WRITE_AREA alone shows as rw- and no protection as ---; each area is then raised to read and
       write, and none may ever show x. */
    static const struct { uint32_t protection; const char *rights; } cases[] = {
        {READ_AREA, "r--"}, {READ_AREA | WRITE_AREA, "rw-"}, {WRITE_AREA, "rw-"}, {0, "---"},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        void *address = NULL;
        area_ident area = create_area("rights", &address, 0, PAGE, 0, cases[i].protection);
        CHECK(area > 0);
        read_map();
        const struct Mapping *made = mapping_of((uint32_t)address);
        CHECK(made && memcmp(made->rights, cases[i].rights, 3) == 0);
        CHECK_EQ(set_area_protection(area, READ_AREA | WRITE_AREA), 0);
        read_map();
        made = mapping_of((uint32_t)address);
        CHECK(made && memcmp(made->rights, "rw-", 3) == 0);
        delete_area(area);
    }
    nothing_writable_and_executable();

    harness_group("image segments keep the loader's rights");
    image_info library;
    CHECK_EQ(_get_image_info(add_on, &library, sizeof library), 0);
    area_ident text = area_for((void *)library.text);
    CHECK(text > 0);
    /* The area holding the add-on's text belongs to the loader, so both changing its protection
       and deleting it are refused with ERR_NOT_ALLOWED. */
    CHECK_EQ(set_area_protection(text, READ_AREA | WRITE_AREA), ERR_NOT_ALLOWED);
    CHECK_EQ(delete_area(text), ERR_NOT_ALLOWED);

    harness_group("unloading gives everything back");
    CHECK_EQ(unload_add_on(add_on), 0);
    CHECK_EQ(image_total(), program_images);
    /* After unloading, no area covers the old text address, so area_for reports ERR_BAD_VALUE. */
    CHECK_EQ(area_for((void *)library.text), ERR_BAD_VALUE);
    return harness_finish();
}
