// The parts of the 32-bit ELF format the loader reads.
#pragma once
#include <stdint.h>

namespace elf {

// Laid out as the 32-bit ELF file header, so the struct can be read over the file's bytes; the
// static_assert pins its 52-byte size.
struct Header {
    unsigned char ident[16];
    uint16_t type, machine;
    uint32_t version, entry, program_headers, section_headers, flags;
    uint16_t header_size, program_header_size, program_header_count;
    uint16_t section_header_size, section_header_count, section_names;
};
static_assert(sizeof(Header) == 52);

// A 32-byte entry of the program header table.
struct ProgramHeader {
    uint32_t type, offset, address, physical_address, file_size, memory_size, flags, align;
};
static_assert(sizeof(ProgramHeader) == 32);

struct Dynamic { int32_t tag; uint32_t value; };

// `name` is an offset into the string table; a section of 0 marks an undefined symbol.
struct Symbol {
    uint32_t name, value, size;
    unsigned char info, other;
    uint16_t section;
};
static_assert(sizeof(Symbol) == 16);

struct Relocation { uint32_t offset, info; };

// type_shared and machine_i386 share the value 3 but belong to different header fields.
enum : uint16_t { type_executable = 2, type_shared = 3, machine_i386 = 3 };
enum : unsigned char { class_32 = 1, data_little_endian = 1, version_current = 1 };
enum : uint32_t {
    pt_load = 1, pt_dynamic = 2, pt_interp = 3, pt_phdr = 6, pt_tls = 7, pt_gnu_relro = 0x6474E552,
    pf_x = 1, pf_w = 2, pf_r = 4,
};
enum : int32_t {
    dt_null = 0, dt_needed = 1, dt_pltrelsz = 2, dt_hash = 4, dt_strtab = 5, dt_symtab = 6,
    dt_rela = 7, dt_strsz = 10, dt_syment = 11, dt_soname = 14, dt_rpath = 15, dt_rel = 17,
    dt_relsz = 18, dt_relent = 19, dt_pltrel = 20, dt_textrel = 22, dt_jmprel = 23,
    dt_runpath = 29, dt_flags = 30,
};
enum : uint32_t { df_textrel = 4 };
enum : uint32_t {
    r_386_none = 0, r_386_32 = 1, r_386_pc32 = 2, r_386_copy = 5, r_386_glob_dat = 6,
    r_386_jmp_slot = 7, r_386_relative = 8,
};
enum : uint16_t { section_undefined = 0 };
enum : unsigned char { bind_local = 0, bind_global = 1, bind_weak = 2 };
enum : unsigned char { type_none = 0, type_object = 1, type_function = 2, type_tls = 6 };

// `info` packs the symbol index in its upper 24 bits and the type in its low 8. For example,
// 0x0507 gives symbol 5 with type 7 (r_386_jmp_slot).
inline uint32_t relocation_type(uint32_t info) { return info & 0xFF; }
inline uint32_t relocation_symbol(uint32_t info) { return info >> 8; }
// The binding is the high nibble and the type the low one, so info 0x12 is a global function.
inline unsigned char symbol_binding(unsigned char info) { return info >> 4; }
inline unsigned char symbol_type(unsigned char info) { return info & 0xF; }

// The ELF symbol hash used by DT_HASH tables. Each byte is shifted in by 4 bits, and any top
// nibble is folded back into bits 4 to 7 and then cleared, so the result stays within 28 bits. For
// example, "a" hashes to 0x61.
inline uint32_t hash(const char *name) {
    uint32_t h = 0;
    while (*name) {
        h = (h << 4) + (unsigned char)*name++;
        uint32_t high = h & 0xF0000000u;
        if (high) h ^= high >> 24;
        h &= ~high;
    }
    return h;
}

// Auxiliary vector entries the kernel reads.
enum : uint32_t { at_null = 0, at_phdr = 3, at_phnum = 5, at_entry = 9 };

}  // namespace elf
