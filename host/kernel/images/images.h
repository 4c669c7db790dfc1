// The team's images: the program, its libraries and add-ons, as the loader
// mapped them.
#pragma once
#include "images/elf.h"
#include <stdint.h>

namespace kernel {

constexpr int max_images = 256;
constexpr int max_needed = 32;

struct Image {
    int32_t id;  // 0: slot unused
    int32_t kind;
    int32_t batch;
    int32_t init_order;
    uint32_t bias;          // load address minus link address
    uint32_t low, high;     // mapped span
    uint32_t text, text_size, data, data_size;
    const elf::Dynamic *dynamic;
    const elf::Symbol *symbols;
    const char *strings;
    const uint32_t *hash;
    uint32_t relocations, relocations_size, plt_relocations, plt_relocations_size;
    const char *runpath;
    uint32_t init_routine, term_routine;
    int needed[max_needed];
    int needed_count;
    bool relocated;
    char name[256];
    char path[1024];
};

// Maps the program the host already loaded, then everything it needs, and
// relocates them as batch 1. Returns false after printing why.
bool load_program(const elf::ProgramHeader *headers, uint32_t count, const char *path);
// Loads an add-on with what it needs as a new batch; returns its id or a code.
int32_t load_add_on(const char *path, const char *add_on_path, const char *library_path);

Image *image_by_id(int32_t id);
Image *image_containing(uint32_t address);

// Every loaded image in load order.
int image_count();
Image *image_at(int index);

}  // namespace kernel
