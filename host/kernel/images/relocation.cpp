// Applying an image's i386 relocations. Every place a relocation writes
// must lie in one of the image's writable segments (a write into code
// would be a text relocation, which the loader refuses), every symbol
// index must be inside the table, and a COPY relocation must copy from
// inside the image that defines the symbol.
#include "images/images.h"

namespace kernel {
namespace {

struct Definition {
    const Image *image = nullptr;
    uint32_t address = 0;
};

// Finds `name` in the scope; `skip` (for COPY relocations) is left out.
bool resolve(const Scope &scope, const char *name, const Image *skip, Definition &found) {
    uint32_t name_hash = elf::hash(name);
    for (int i = 0; i < scope.count; i++) {
        if (scope.members[i] == skip) continue;
        const elf::Symbol *symbol = own_symbol(*scope.members[i], name, name_hash);
        if (symbol) {
            found = {scope.members[i], symbol->value + scope.members[i]->bias};
            return true;
        }
    }
    return false;
}

bool fail(const Image &image, const char *why, uint32_t value) {
    print(2, "tessera kernel: cannot relocate %s: %s (%x)\n", image.name, why, value);
    return false;
}

bool apply(Image &image, const Scope &scope, uint32_t table, uint32_t size) {
    auto *relocations = (const elf::Relocation *)table;
    for (uint32_t i = 0; i < size / sizeof(elf::Relocation); i++) {
        const elf::Relocation &relocation = relocations[i];
        uint32_t type = elf::relocation_type(relocation.info);
        uint32_t place = relocation.offset + image.bias;
        if (type == elf::r_386_none) continue;
        if (!image_contains(image, place, sizeof(uint32_t), true))
            return fail(image, "a relocation writes outside the image's data", relocation.offset);
        auto *where = (uint32_t *)place;
        if (type == elf::r_386_relative) { *where += image.bias; continue; }

        uint32_t index = elf::relocation_symbol(relocation.info);
        if (!index || index >= image.symbol_count) return fail(image, "bad symbol index", index);
        const elf::Symbol &symbol = image.symbols[index];
        const char *name = symbol_name(image, symbol);
        if (!name) return fail(image, "bad symbol name", symbol.name);
        Definition definition;
        if (elf::symbol_binding(symbol.info) == elf::bind_local) {
            definition = {&image, symbol.value + image.bias};
        } else if (!resolve(scope, name, type == elf::r_386_copy ? &image : nullptr, definition)) {
            if (elf::symbol_binding(symbol.info) != elf::bind_weak) {
                print(2, "tessera kernel: symbol \"%s\" needed by %s was not found\n", name, image.name);
                return false;
            }
        }
        switch (type) {
        case elf::r_386_32: *where += definition.address; break;
        case elf::r_386_pc32: *where += definition.address - place; break;
        case elf::r_386_glob_dat:
        case elf::r_386_jmp_slot: *where = definition.address; break;
        case elf::r_386_copy:
            if (!definition.image || !image_contains(image, place, symbol.size, true) ||
                !image_contains(*definition.image, definition.address, symbol.size))
                return fail(image, "a copied symbol lies outside its image", symbol.value);
            memcpy(where, (const void *)definition.address, symbol.size);
            break;
        default:
            return fail(image, "relocation type not supported", type);
        }
    }
    return true;
}

}  // namespace

bool relocate(Image &image, const Scope &scope) {
    if (image.relocated) return true;
    image.relocated = true;
    return apply(image, scope, image.relocations, image.relocations_size) &&
           apply(image, scope, image.plt_relocations, image.plt_relocations_size);
}

}  // namespace kernel
