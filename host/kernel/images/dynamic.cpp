// An image's dynamic section and its symbol table. Every table the section
// names is checked to lie inside the image's loaded segments before the
// loader reads it, every index before it is followed, and the string table
// must end with a terminator, so no name runs past it.
#include "images/images.h"
#include <status.h>

namespace kernel {
namespace {

// Prints the image's path and the reason to descriptor 2, then returns ERR_NOT_AN_EXECUTABLE, so
// every check below can refuse with one return.
int32_t refuse(const Image &image, const char *why) {
    print(2, "tessera kernel: %s is not a loadable image: %s\n", image.path, why);
    return ERR_NOT_AN_EXECUTABLE;
}

// The dynamic entries the loader reads, as link-time values.
struct DynamicValues {
    // Link-time addresses and sizes, where 0 means the entry was absent; the image's bias is added
    // only when a table is checked.
    uint32_t strings = 0, strings_size = 0, symbols = 0, hash = 0;
    uint32_t relocations = 0, relocations_size = 0, plt_relocations = 0, plt_relocations_size = 0;
    // Defaults to dt_rel, so an image with no DT_PLTREL entry passes the addend check in
    // read_dynamic.
    uint32_t runpath = 0, plt_kind = elf::dt_rel;
    bool has_runpath = false, text_relocations = false, rela = false;
};

// Walks the entries up to dynamic_count or the first DT_NULL, whichever comes first. A repeated
// tag overwrites the earlier value, and unknown tags are ignored. Nothing is checked here.
DynamicValues collect(const Image &image) {
    DynamicValues values;
    for (uint32_t i = 0; i < image.dynamic_count && image.dynamic[i].tag != elf::dt_null; i++) {
        uint32_t value = image.dynamic[i].value;
        switch (image.dynamic[i].tag) {
        case elf::dt_hash: values.hash = value; break;
        case elf::dt_strtab: values.strings = value; break;
        case elf::dt_strsz: values.strings_size = value; break;
        case elf::dt_symtab: values.symbols = value; break;
        case elf::dt_rel: values.relocations = value; break;
        case elf::dt_relsz: values.relocations_size = value; break;
        case elf::dt_jmprel: values.plt_relocations = value; break;
        case elf::dt_pltrelsz: values.plt_relocations_size = value; break;
        case elf::dt_pltrel: values.plt_kind = value; break;
        case elf::dt_rela: values.rela = true; break;
        case elf::dt_textrel: values.text_relocations = true; break;
        // A DT_FLAGS entry with the df_textrel bit set counts the same as a DT_TEXTREL entry.
        case elf::dt_flags: if (value & elf::df_textrel) values.text_relocations = true; break;
        // RPATH and RUNPATH share one field, so whichever entry comes last wins.
        case elf::dt_runpath: case elf::dt_rpath: values.runpath = value; values.has_runpath = true; break;
        }
    }
    return values;
}

int32_t read_strings(Image &image, const DynamicValues &values) {
    if (!values.strings) return refuse(image, "no string table");
    // The run-time address is the link-time address plus the bias. For example, a table at 0x1000
    // with bias 0x40000000 is read at 0x40001000.
    uint32_t start = values.strings + image.bias;
    // A size of 0 is refused here. This also keeps the index strings_size - 1 below from wrapping.
    if (!values.strings_size || !image_contains(image, start, values.strings_size))
        return refuse(image, "the string table lies outside the image");
    image.strings = (const char *)start;
    image.strings_size = values.strings_size;
    // With the last byte a terminator, any string starting at an offset below strings_size ends
    // inside the table.
    if (image.strings[image.strings_size - 1] != '\0') return refuse(image, "the string table is not terminated");
    if (values.has_runpath) {
        // The offset only has to lie below the size, because the terminator checked above bounds
        // the read.
        if (values.runpath >= image.strings_size) return refuse(image, "the library path lies outside the string table");
        image.runpath = image.strings + values.runpath;
    }
    // Every DT_NEEDED offset is checked now, so the loader can later add it to `strings` without
    // checking it again.
    for (uint32_t i = 0; i < image.dynamic_count && image.dynamic[i].tag != elf::dt_null; i++)
        if (image.dynamic[i].tag == elf::dt_needed && image.dynamic[i].value >= image.strings_size)
            return refuse(image, "a needed library's name lies outside the string table");
    return 0;
}

// The hash table gives the number of symbols: its chain count.
int32_t read_symbols(Image &image, const DynamicValues &values) {
    if (!values.hash || !values.symbols) return refuse(image, "no symbol hash table");
    uint32_t hash = values.hash + image.bias;
    // The two header words (bucket count, chain count) must be readable before they are read.
    if (!image_contains(image, hash, 8)) return refuse(image, "the hash table lies outside the image");
    auto *words = (const uint32_t *)hash;
    uint32_t bucket_count = words[0], chain_count = words[1];
    // Computed in 64 bits so that huge counts cannot wrap. For example, 0x40000000 buckets plus
    // 0xC0000000 chains would wrap to just 8 bytes in 32 bits.
    uint64_t hash_bytes = 8 + 4 * ((uint64_t)bucket_count + chain_count);
    // A bucket count of 0 is refused because own_symbol takes the hash modulo it.
    if (!bucket_count || !image_contains(image, hash, hash_bytes)) return refuse(image, "the hash table lies outside the image");
    uint32_t symbols = values.symbols + image.bias;
    // The symbol table is sized by the chain count, at 16 bytes per symbol.
    if (!image_contains(image, symbols, (uint64_t)chain_count * sizeof(elf::Symbol)))
        return refuse(image, "the symbol table lies outside the image");
    image.bucket_count = bucket_count;
    // The buckets follow the two header words, and the chains follow the buckets.
    image.buckets = words + 2;
    image.chains = words + 2 + bucket_count;
    image.symbols = (const elf::Symbol *)symbols;
    image.symbol_count = chain_count;
    return 0;
}

// The outputs are zeroed first, so an absent table reads as none. A size of 0 means no table even
// if an address is given. Otherwise the address must be nonzero, the size a multiple of 8 bytes,
// and the whole range inside a loaded segment.
int32_t read_relocation_table(Image &image, uint32_t table, uint32_t size, uint32_t &start, uint32_t &bytes) {
    start = bytes = 0;
    if (!size) return 0;
    if (!table || size % sizeof(elf::Relocation) || !image_contains(image, table + image.bias, size))
        return refuse(image, "a relocation table lies outside the image");
    start = table + image.bias;
    bytes = size;
    return 0;
}

}  // namespace

// Refuses text relocations and the addend form before any table is read. It then checks strings,
// symbols and both relocation tables, stopping at the first failure.
int32_t read_dynamic(Image &image) {
    DynamicValues values = collect(image);
    if (values.text_relocations)
        return refuse(image, "it changes its own code when loaded (text relocations); build it position-independent");
    // Any DT_RELA entry, or a DT_PLTREL naming anything but DT_REL, is refused, so only relocation
    // records without addends are applied.
    if (values.rela || values.plt_kind != elf::dt_rel) return refuse(image, "relocations with addends are not i386's");
    int32_t status = read_strings(image, values);
    if (status == 0) status = read_symbols(image, values);
    if (status == 0)
        status = read_relocation_table(image, values.relocations, values.relocations_size, image.relocations,
                                       image.relocations_size);
    if (status == 0)
        status = read_relocation_table(image, values.plt_relocations, values.plt_relocations_size,
                                       image.plt_relocations, image.plt_relocations_size);
    return status;
}

const char *symbol_name(const Image &image, const elf::Symbol &symbol) {
    // Null for an offset past the table; otherwise the name ends inside the terminated table.
    return symbol.name < image.strings_size ? image.strings + symbol.name : nullptr;
}

// True for defined, non-TLS symbols with global or weak binding; local symbols never match.
bool exported(const elf::Symbol &symbol) {
    unsigned char binding = elf::symbol_binding(symbol.info);
    return symbol.section != elf::section_undefined && elf::symbol_type(symbol.info) != elf::type_tls &&
           (binding == elf::bind_global || binding == elf::bind_weak);
}

// Takes the bucket from the hash modulo bucket_count, then follows the chain links; index 0 ends a
// chain. Indices come from the file, so each one is bounded by symbol_count. Returns null when the
// image has no symbol table.
const elf::Symbol *own_symbol(const Image &image, const char *name, uint32_t name_hash) {
    if (!image.symbols) return nullptr;
    uint32_t index = image.buckets[name_hash % image.bucket_count];
    // A chain longer than the table would be a loop.
    for (uint32_t steps = 0; index && index < image.symbol_count && steps < image.symbol_count; steps++) {
        const elf::Symbol &symbol = image.symbols[index];
        const char *symbol_text = symbol_name(image, symbol);
        // The first exported match wins; a symbol with the same name that is not exported is
        // skipped and the walk goes on.
        if (exported(symbol) && symbol_text && compare_strings(symbol_text, name) == 0) return &symbol;
        index = image.chains[index];
    }
    return nullptr;
}

}  // namespace kernel
