/* The loader against corrupted add-ons, made at test time from a good one:
 * every header, index and range is checked before use, so each bad image
 * is refused with a clear code, never a fault, and leaves nothing behind
 * (no address range in the team's map, no area record, no image), and a
 * good area and a good add-on still work after a thousand bad loads. Then a
 * seeded run of random corruptions, and image records read while another
 * thread loads and unloads: never half-made. */
#include "harness.h"
#include <fcntl.h>
#include <native.h>
#include <string.h>
#include <unistd.h>

/* Called directly by every test in this file, always with NULL for both search paths; a result
   above zero is an image id, anything else a status code such as ERR_NOT_AN_EXECUTABLE. */
int32_t _kload_add_on_(const char *path, const char *add_on_path, const char *library_path);
int32_t _kunload_add_on_(image_ident image);

/* Program header types (LOAD, DYNAMIC) and segment flag bits (EXECUTE, WRITE) share one enum, so
   LOAD and EXECUTE are both 1; the second enum holds the dynamic tags that the corruptions look
   up. */
enum { LOAD = 1, DYNAMIC = 2, EXECUTE = 1, WRITE = 2 };
enum { DT_NEEDED = 1, DT_HASH = 4, DT_STRTAB = 5, DT_SYMTAB = 6, DT_STRSZ = 10, DT_REL = 17, DT_RELSZ = 18,
       DT_RELENT = 19, DT_TEXTREL = 22, DT_JMPREL = 23 };

/* The 32-byte program header as it is laid out in the file; segment steps through the table in
   32-byte strides, matching these eight words. */
struct ProgramHeader {
    uint32_t type, offset, address, physical_address, file_size, memory_size, flags, align;
};

/* good keeps the fixture's bytes as main read them and is never changed; every corruption edits
   bad, which is copied afresh from good before each case or round. */
static unsigned char good[256 * 1024], bad[256 * 1024];
static uint32_t good_size;
/* Path of the corrupted file that is rewritten for every load: the 24-character prefix, eight hex
   digits and ".so" take 35 bytes plus the terminator. */
static char scratch[64];

/* --- reading and changing the copy ------------------------------------ */

static uint16_t *half_at(uint32_t offset) { return (uint16_t *)(bad + offset); }
/* Both readers index bad, never good, so the helpers below find and change fields of the image
   being corrupted. */
static uint32_t *word_at(uint32_t offset) { return (uint32_t *)(bad + offset); }

static struct ProgramHeader *segment(uint32_t type, int nth)
{
    /* The program header table's file offset is the word at 28 and its entry count is the
       half-word at 44; both are read from bad, so an earlier change to either one moves the
       search. */
    uint32_t table = *word_at(28), count = *half_at(44);
    for (uint32_t i = 0; i < count; i++) {
        struct ProgramHeader *header = (struct ProgramHeader *)(bad + table + i * 32);
        /* nth counts matching entries only: segment(LOAD, 1) is the second LOAD header, whatever
           other types lie between; the result is NULL when fewer entries match. */
        if (header->type == type && nth-- == 0) return header;
    }
    return NULL;
}

static struct ProgramHeader *segment_with(uint32_t flags)
{
    /* Returns the first LOAD header whose flags include every bit asked for, or NULL once segment
       runs out; WRITE finds the data segment and EXECUTE the code. */
    for (int i = 0;; i++) {
        struct ProgramHeader *header = segment(LOAD, i);
        if (!header || (header->flags & flags) == flags) return header;
    }
}

/* The file offset of a link address. */
static uint32_t file_offset(uint32_t address)
{
    for (int i = 0;; i++) {
        struct ProgramHeader *header = segment(LOAD, i);
        if (!header) return 0;
        /* Only a segment's file part counts: with a segment at address 0x2000, offset 0x1000 and
           file size 0x500, address 0x2010 maps to 0x1010, while 0x2600 lies in no file part and
           gives 0. */
        if (address >= header->address && address < header->address + header->file_size)
            return address - header->address + header->offset;
    }
}

/* The value word of the dynamic entry with this tag. */
static uint32_t *dynamic_entry(int32_t tag)
{
    struct ProgramHeader *dynamic = segment(DYNAMIC, 0);
    /* Entries are 8 bytes, a signed tag word and then a value word, scanned over the dynamic
       segment's file part; the pointer returned is to the value, so callers overwrite it in place. */
    for (uint32_t at = dynamic->offset; at < dynamic->offset + dynamic->file_size; at += 8)
        if (*(int32_t *)(bad + at) == tag) return word_at(at + 4);
    return NULL;
}

/* --- the corruptions --------------------------------------------------- */

static uint32_t shorter_than_a_header(void) { return 20; }
/* The first three cases only truncate: the unchanged image is written as 20 bytes, 200 bytes or
   half of good_size. */
static uint32_t headers_only(void) { return 200; }
static uint32_t half_the_file(void) { return good_size / 2; }
static uint32_t class_64(void) { bad[4] = 2; return good_size; }
static uint32_t other_machine(void) { *half_at(18) = 62; return good_size; }
static uint32_t not_shared(void) { *half_at(16) = 2; return good_size; }
static uint32_t header_size_small(void) { *half_at(40) = 10; return good_size; }
static uint32_t program_header_size(void) { *half_at(42) = 33; return good_size; }
/* The table starts 10 bytes before the end of the file, so its first entry already runs past the
   end. */
static uint32_t headers_past_end(void) { *word_at(28) = good_size - 10; return good_size; }
/* Adding the table's size to this offset overflows 32 bits. */
static uint32_t header_offset_wraps(void) { *word_at(28) = 0xFFFFFFF0u; return good_size; }
static uint32_t header_count_huge(void) { *half_at(44) = 0xFFFF; return good_size; }
static uint32_t no_headers(void) { *half_at(44) = 0; return good_size; }
/* Moves the dynamic segment's address 0x10000000 away, outside the ranges of the loadable
   segments. */
static uint32_t dynamic_outside(void) { segment(DYNAMIC, 0)->address += 0x10000000; return good_size; }
/* Seven bytes is not a whole number of 8-byte dynamic entries. */
static uint32_t dynamic_size_odd(void) { segment(DYNAMIC, 0)->memory_size = 7; return good_size; }
static uint32_t file_part_too_big(void)
{
    /* The file part is made 4096 bytes larger than the memory size it must fit in. */
    struct ProgramHeader *data = segment_with(WRITE);
    data->file_size = data->memory_size + 4096;
    return good_size;
}
static uint32_t segment_past_file(void) { segment_with(WRITE)->offset += 0x100000; return good_size; }
/* Adds EXECUTE to the writable segment, giving one segment both rights. */
static uint32_t writable_code(void) { segment_with(WRITE)->flags |= EXECUTE; return good_size; }
static uint32_t segment_wraps(void)
{
    struct ProgramHeader *data = segment_with(WRITE);
    /* Keeps the low 12 bits of the offset so address and offset still agree within a page and only
       the wrap is wrong: offset 0x1F28 gives address 0xFFFFFF28, and 0x3000 bytes from there pass
       2^32. */
    data->address = 0xFFFFF000u + (data->offset & 0xFFF);
    data->memory_size = 0x3000;
    return good_size;
}
/* Adding 1 to the offset alone makes offset and address disagree within a page. */
static uint32_t misaligned(void) { segment_with(EXECUTE)->offset += 1; return good_size; }
/* Places the data segment at the code segment's address. */
static uint32_t overlapping(void) { segment_with(WRITE)->address = segment_with(EXECUTE)->address; return good_size; }
static uint32_t strings_outside(void) { *dynamic_entry(DT_STRTAB) = 0x7FFFFFF0u; return good_size; }
/* Shrinks the declared string table size by one byte, leaving the table's last byte outside it. */
static uint32_t strings_unterminated(void) { *dynamic_entry(DT_STRSZ) -= 1; return good_size; }
static uint32_t strings_huge(void) { *dynamic_entry(DT_STRSZ) = 0xFFFFFFF0u; return good_size; }
/* Sets the first word of the hash table, found by mapping its link address to a file offset, to
   0x40000000; chains_huge does the same to the second word. Either count asks for far more entries
   than the image holds. */
static uint32_t hash_huge(void) { *word_at(file_offset(*dynamic_entry(DT_HASH))) = 0x40000000; return good_size; }
static uint32_t chains_huge(void) { *word_at(file_offset(*dynamic_entry(DT_HASH)) + 4) = 0x40000000; return good_size; }
static uint32_t symbols_outside(void) { *dynamic_entry(DT_SYMTAB) = 0x7FFFFFF0u; return good_size; }
static uint32_t relocations_outside(void) { *dynamic_entry(DT_REL) = 0x7FFFFFF0u; return good_size; }
/* Five bytes is not a whole number of 8-byte relocation entries, and in the next case 0xFFFFFFF8
   wraps when it is added to the table's address. */
static uint32_t relocation_size_odd(void) { *dynamic_entry(DT_RELSZ) = 5; return good_size; }
static uint32_t relocation_size_wraps(void) { *dynamic_entry(DT_RELSZ) = 0xFFFFFFF8u; return good_size; }
static uint32_t relocation_into_code(void)
{
    *word_at(file_offset(*dynamic_entry(DT_REL))) = segment_with(EXECUTE)->address;
    return good_size;
}
static uint32_t relocation_symbol_huge(void)
{
    /* The second word of the first DT_JMPREL entry is its info word; keeping the low 8 bits (the
       type) and setting all the rest gives symbol index 0xFFFFFF. */
    uint32_t *info = word_at(file_offset(*dynamic_entry(DT_JMPREL)) + 4);
    *info = (*info & 0xFF) | 0xFFFFFF00u;
    return good_size;
}
/* dynamic_entry returns the value word, so index -1 is that entry's tag: the DT_RELENT entry is
   retagged as DT_TEXTREL. */
static uint32_t text_relocations(void) { dynamic_entry(DT_RELENT)[-1] = DT_TEXTREL; return good_size; }
/* Gives the first needed name a string table offset far beyond the table. */
static uint32_t needed_name_outside(void) { *dynamic_entry(DT_NEEDED) = 0x00FFFFFF; return good_size; }
static uint32_t needed_missing(void)
{
    /* Overwrites the first character of the needed library's name, so the name stays in range and
       terminated but the library cannot be found; this is the one case expected to fail with
       ERR_ENTRY_NOT_FOUND. */
    bad[file_offset(*dynamic_entry(DT_STRTAB)) + *dynamic_entry(DT_NEEDED)] = 'X';
    return good_size;
}

/* Each case gives a name for the failure message and a builder that edits bad and returns how many
   bytes of it to write. It also gives the exact status the first load must return. */
static const struct Corruption {
    const char *name;
    uint32_t (*make)(void);
    status_code expected;
} corruptions[] = {
    {"shorter than a header", shorter_than_a_header, ERR_NOT_AN_EXECUTABLE},
    {"headers only", headers_only, ERR_NOT_AN_EXECUTABLE},
    {"half the file", half_the_file, ERR_NOT_AN_EXECUTABLE},
    {"64-bit class", class_64, ERR_NOT_AN_EXECUTABLE},
    {"other machine", other_machine, ERR_NOT_AN_EXECUTABLE},
    {"a program, not shared", not_shared, ERR_NOT_AN_EXECUTABLE},
    {"header size too small", header_size_small, ERR_NOT_AN_EXECUTABLE},
    {"program header size", program_header_size, ERR_NOT_AN_EXECUTABLE},
    {"program headers past the end", headers_past_end, ERR_NOT_AN_EXECUTABLE},
    {"program header offset wraps", header_offset_wraps, ERR_NOT_AN_EXECUTABLE},
    {"65535 program headers", header_count_huge, ERR_NOT_AN_EXECUTABLE},
    {"no program headers", no_headers, ERR_NOT_AN_EXECUTABLE},
    {"dynamic segment outside the image", dynamic_outside, ERR_NOT_AN_EXECUTABLE},
    {"dynamic segment of 7 bytes", dynamic_size_odd, ERR_NOT_AN_EXECUTABLE},
    {"file part larger than memory", file_part_too_big, ERR_NOT_AN_EXECUTABLE},
    {"segment past the end of the file", segment_past_file, ERR_NOT_AN_EXECUTABLE},
    {"writable code", writable_code, ERR_NOT_AN_EXECUTABLE},
    {"segment wraps the address space", segment_wraps, ERR_NOT_AN_EXECUTABLE},
    {"segment not aligned with its offset", misaligned, ERR_NOT_AN_EXECUTABLE},
    {"overlapping segments", overlapping, ERR_NOT_AN_EXECUTABLE},
    {"string table outside", strings_outside, ERR_NOT_AN_EXECUTABLE},
    {"string table not terminated", strings_unterminated, ERR_NOT_AN_EXECUTABLE},
    {"string table size wraps", strings_huge, ERR_NOT_AN_EXECUTABLE},
    {"hash table with huge bucket count", hash_huge, ERR_NOT_AN_EXECUTABLE},
    {"hash table with huge chain count", chains_huge, ERR_NOT_AN_EXECUTABLE},
    {"symbol table outside", symbols_outside, ERR_NOT_AN_EXECUTABLE},
    {"relocation table outside", relocations_outside, ERR_NOT_AN_EXECUTABLE},
    {"relocation table of 5 bytes", relocation_size_odd, ERR_NOT_AN_EXECUTABLE},
    {"relocation table size wraps", relocation_size_wraps, ERR_NOT_AN_EXECUTABLE},
    {"relocation into code", relocation_into_code, ERR_NOT_AN_EXECUTABLE},
    {"relocation symbol out of range", relocation_symbol_huge, ERR_NOT_AN_EXECUTABLE},
    {"text relocations", text_relocations, ERR_NOT_AN_EXECUTABLE},
    {"needed name outside the strings", needed_name_outside, ERR_NOT_AN_EXECUTABLE},
    {"needed library missing", needed_missing, ERR_ENTRY_NOT_FOUND},
};

/* --- files and counts ------------------------------------------------- */

static int write_file(const char *path, const void *data, uint32_t size)
{
    /* Returns 1 only when the whole buffer was written in one call and close succeeded; a short
       write counts as failure. */
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 0;
    int ok = write(fd, data, size) == (ssize_t)size;
    return close(fd) == 0 && ok;
}

static void make_scratch_name(void)
{
    static const char digits[] = "0123456789abcdef";
    strcpy(scratch, "/tmp/tessera-bad-add-on-");
    size_t length = strlen(scratch);
    /* Writes the process id as eight lowercase hex digits, most significant first: pid 6699
       (0x1A2B) gives /tmp/tessera-bad-add-on-00001a2b.so, so concurrent runs use different files. */
    for (uint32_t pid = (uint32_t)getpid(), i = 0; i < 8; i++) scratch[length++] = digits[(pid >> (28 - 4 * i)) & 15];
    strcpy(scratch + length, ".so");
}

static int area_count(void)
{
    area_info info;
    int32_t cookie = 0, count = 0;
    while (_get_next_area_info(0, &cookie, &info, sizeof info) == 0) count++;
    return count;
}

/* How many bytes of the libraries' part of the address space are mapped
 * (reserved ranges included), read from the team's map. */
static uint32_t library_bytes_mapped(void)
{
    static char text[128 * 1024];
    int fd = open("/proc/self/maps", O_RDONLY);
    size_t length = 0;
    ssize_t got;
    /* Reads at most 128 KiB minus one of the map, then stops. */
    while (fd >= 0 && length < sizeof text - 1 && (got = read(fd, text + length, sizeof text - 1 - length)) > 0)
        length += (size_t)got;
    close(fd);
    text[length] = '\0';
    uint32_t bytes = 0;
    for (const char *line = text; *line;) {
        uint32_t start = 0, end = 0;
        /* Each line starts with a lowercase hex start, a dash, a hex end and a space: a line
           c0001000-c0003000 adds 0x2000, because both ends fall within 0xC0000000 to 0xE0000000. */
        for (; *line != '-'; line++) start = start * 16 + (uint32_t)(*line <= '9' ? *line - '0' : *line - 'a' + 10);
        for (line++; *line != ' '; line++) end = end * 16 + (uint32_t)(*line <= '9' ? *line - '0' : *line - 'a' + 10);
        if (start >= 0xC0000000u && end <= 0xE0000000u) bytes += end - start;
        while (*line && *line != '\n') line++;
        if (*line) line++;
    }
    return bytes;
}

static int image_count(void)
{
    image_info info;
    int32_t cookie = 0, count = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) count++;
    return count;
}

/* A good load and a good area still work. */
static void still_working(void)
{
    void *address = NULL;
    /* A fresh 64-page area and the unmodified LEAF fixture must still work after the bad loads,
       showing area creation and loading remain usable. */
    area_ident area = create_area("after bad images", &address, 0, 64 * 4096, 0, READ_AREA | WRITE_AREA);
    CHECK(area > 0);
    delete_area(area);
    image_ident image = _kload_add_on_(LEAF, NULL, NULL);
    CHECK(image > 0);
    CHECK_EQ(_kunload_add_on_(image), 0);
}

static void each_corruption(void)
{
    harness_group("corrupted add-ons are refused and leave nothing behind");
    /* Counts and mapped bytes are taken before any bad load and compared after all of them; a
       refused load that left an area, an image record or a reserved range behind changes one of
       them. */
    int areas = area_count(), images = image_count();
    uint32_t mapped = library_bytes_mapped();
    /* With 34 cases this gives 1000/34 + 1 = 30 loads each, 1020 in all; only the first load of
       each case has its result checked, and the rest only add volume. */
    const int rounds = 1000 / (int)COUNT_OF(corruptions) + 1;
    for (size_t i = 0; i < COUNT_OF(corruptions); i++) {
        /* Each case starts from an unmodified copy, so corruptions never stack. */
        memcpy(bad, good, good_size);
        uint32_t size = corruptions[i].make();
        CHECK(write_file(scratch, bad, size));
        status_code first = _kload_add_on_(scratch, NULL, NULL);
        /* Names the failing case before CHECK_EQ reports the two codes. */
        if (first != corruptions[i].expected) harness_print("case: %s\n", corruptions[i].name);
        CHECK_EQ(first, corruptions[i].expected);
        for (int round = 1; round < rounds; round++) _kload_add_on_(scratch, NULL, NULL);
    }
    CHECK_EQ(area_count(), areas);
    CHECK_EQ(image_count(), images);
    CHECK_EQ(library_bytes_mapped(), mapped);
    still_working();
}

static uint32_t seed = 19;
/* The fixed seed makes every run apply the same corruptions; each step returns the upper 24 bits
   of the new state. */
static uint32_t next_random(void) { return seed = seed * 1103515245u + 12345u, seed >> 8; }

static void random_corruptions(void)
{
    harness_group("seeded random corruptions of headers and dynamic tables");
    int areas = area_count(), images = image_count();
    uint32_t mapped = library_bytes_mapped();
    struct ProgramHeader *dynamic;
    memcpy(bad, good, good_size);
    dynamic = segment(DYNAMIC, 0);
    /* Taken from an unmodified copy before the loop, so no flip can move where later flips land. */
    uint32_t dynamic_start = dynamic->offset, dynamic_size = dynamic->file_size;
    int refused = 0, loaded = 0;
    for (int round = 0; round < 600; round++) {
        memcpy(bad, good, good_size);
        for (int flips = 1 + (int)(next_random() % 4); flips > 0; flips--) {
            /* One to four bit flips per round; each one lands with even odds either in the first
               2048 bytes or inside the dynamic segment's file part. */
            uint32_t at = next_random() % 2 ? next_random() % 2048 : dynamic_start + next_random() % dynamic_size;
            bad[at] ^= (unsigned char)(1u << (next_random() % 8));
        }
        if (!write_file(scratch, bad, good_size)) break;
        image_ident image = _kload_add_on_(scratch, NULL, NULL);
        /* Any image accepted is unloaded at once; only the totals and what is left behind are
           checked, not which rounds were refused. */
        if (image > 0) {
            loaded++;
            _kunload_add_on_(image);
        } else {
            refused++;
        }
    }
    /* This equals 600 unless a write failed and the loop broke early. */
    CHECK_EQ(loaded + refused, 600);
    CHECK_EQ(area_count(), areas);
    CHECK_EQ(image_count(), images);
    CHECK_EQ(library_bytes_mapped(), mapped);
    still_working();
}

/* --- records while another thread loads ------------------------------- */

static volatile int loading_done;

static int32_t load_repeatedly(void *unused)
{
    (void)unused;
    int failures = 0;
    /* 150 load and unload pairs of LEAF; loading_done is set only after the last pair, so the
       reader keeps sampling through the whole run. */
    for (int i = 0; i < 150; i++) {
        image_ident image = _kload_add_on_(LEAF, NULL, NULL);
        if (image < 0 || _kunload_add_on_(image) != 0) failures++;
    }
    loading_done = 1;
    return failures;
}

static void records_never_half_made(void)
{
    harness_group("image records read during loading are whole");
    thread_ident thread = spawn_thread(load_repeatedly, "loader", 10, NULL);
    CHECK(thread > 0);
    resume_thread(thread);
    int half_made = 0, reads = 0;
    /* Walks the whole image list again and again while the loader runs; a record with an id not
       above zero, an empty name, or a null text, init or term address counts as half made. */
    while (!loading_done) {
        image_info info;
        int32_t cookie = 0;
        while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
            reads++;
            if (info.id <= 0 || !info.name[0] || !info.text || !info.init_routine || !info.term_routine) half_made++;
        }
    }
    status_code failures = -1;
    CHECK_EQ(wait_for_thread(thread, &failures), 0);
    CHECK_EQ(failures, 0);
    /* Shows the list was walked at least once before loading_done was seen. */
    CHECK(reads > 0);
    CHECK_EQ(half_made, 0);
}

int main(void)
{
    int fd = open(LEAF, O_RDONLY);
    ssize_t got = fd < 0 ? -1 : read(fd, good, sizeof good);
    close(fd);
    /* The fixture must fit with room to spare, because a read that fills good exactly may have
       been cut short. */
    CHECK(got > 0 && got < (ssize_t)sizeof good);
    if (got <= 0) return harness_finish();
    good_size = (uint32_t)got;
    make_scratch_name();
    each_corruption();
    random_corruptions();
    records_never_half_made();
    /* Removes the scratch file once every group has run. */
    unlink(scratch);
    return harness_finish();
}
