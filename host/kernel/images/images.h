// The team's images: the program, its libraries and add-ons, as the loader
// mapped them.
#pragma once
#include "images/elf.h"
#include "core/support.h"
#include <stdint.h>

namespace kernel {

constexpr int max_images = 256;
constexpr int max_needed = 32;
constexpr int max_segments = 16;

// One loaded segment, at its run-time address.
struct Segment {
    uint32_t start, size;
    uint32_t flags;  // elf::pf_*
    bool final_rights;  // mapped with its final rights already
};

struct Image {
    int32_t id;    // 0 until the image's batch is complete: readers see only published images
    bool in_use;   // the slot holds an image being loaded or loaded
    bool owns_mapping;  // false for the program, which the host mapped
    bool relocated;
    bool needs_loaded;  // the libraries it needs have been found
    int32_t kind;
    int32_t batch;
    int32_t init_order;
    uint32_t bias;          // load address minus link address
    uint32_t low, high;     // mapped span
    Segment segments[max_segments];
    int segment_count;
    uint32_t relro_start, relro_end;  // made read-only once relocated (0, 0: none)
    uint32_t text, text_size, data, data_size;
    // The dynamic tables, each checked to lie inside the loaded segments.
    const elf::Dynamic *dynamic;
    uint32_t dynamic_count;
    const elf::Symbol *symbols;
    uint32_t symbol_count;
    const char *strings;
    uint32_t strings_size;
    const uint32_t *buckets, *chains;
    uint32_t bucket_count;
    uint32_t relocations, relocations_size, plt_relocations, plt_relocations_size;
    const char *runpath;
    uint32_t init_routine, term_routine;
    int needed[max_needed];  // slots of the images it needs
    int needed_count;
    char name[256];
    char path[1024];
};

// Maps the program the host already loaded, then everything it needs, and
// relocates them as batch 1. Returns false after printing why.
bool load_program(const elf::ProgramHeader *headers, uint32_t count, const char *path);
// Loads an add-on with what it needs as a new batch; returns its id or a code.
int32_t load_add_on(const char *path, const char *add_on_path, const char *library_path);
// Unmaps an add-on's batch, keeping the images another image still needs.
int32_t unload_add_on(int32_t id);

// The one lock of the image table: the loader holds it while it changes
// the table, readers while they look at it.
Mutex &image_table_lock();
// With the lock held: published images only.
Image *image_by_id(int32_t id);
// Published images in load order: index 0 up to image_slots().
int image_slots();
Image *image_at(int index);

// --- the pieces of the loader (images/*.cpp) ---------------------------------

// Whether [address, address + size) lies inside one loaded segment (a
// writable one when `writable`).
bool image_contains(const Image &image, uint32_t address, uint64_t size, bool writable = false);
// Reads and checks the dynamic section: every table inside the image, every
// string terminated. Returns 0 or ERR_NOT_AN_EXECUTABLE after saying why.
int32_t read_dynamic(Image &image);
// The image's own definition of `name` among its exported symbols.
const elf::Symbol *own_symbol(const Image &image, const char *name, uint32_t name_hash);
// The name of a symbol of the image's table, or null if out of range.
const char *symbol_name(const Image &image, const elf::Symbol &symbol);
// Whether a symbol is one the image exports (defined, global or weak).
bool exported(const elf::Symbol &symbol);

// The images a batch searches for symbols, in order.
struct Scope {
    Image *members[max_images];
    int count = 0;
};
// Applies the image's relocations against the scope; false after saying why.
bool relocate(Image &image, const Scope &scope);

// Maps a shared object from an open file into a new range; fills the
// segments, span, bias and dynamic section. Releases everything it made
// when it fails.
int32_t map_shared_object(int fd, Image &image);
// Records the program's segments as the host mapped them.
bool note_program_segments(Image &image, const elf::ProgramHeader *headers, uint32_t count);
// Gives every segment its final rights and makes the RELRO range read-only.
void protect_image(const Image &image);

}  // namespace kernel
