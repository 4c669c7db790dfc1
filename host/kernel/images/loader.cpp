// The image loader: maps shared objects, resolves symbols and applies the
// i386 relocations, and records every image with its batch and init order.
// It runs no initialisation routine: the library does that.
#include "images/images.h"
#include "records.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "core/linux.h"
#include "core/support.h"
#include <status.h>

#ifndef TESSERA_LIBRARY_DIR
#define TESSERA_LIBRARY_DIR "/usr/lib/tessera"
#endif

namespace kernel {
namespace {

Image images[max_images];  // slots in load order
int slot_count;            // slots ever used (holes are unloaded images)
int32_t next_image_id = 1;
int32_t next_batch = 1;
KERNEL_MUTEX(loader_lock);

const char *base_name(const char *path) {
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/') name = p + 1;
    return name;
}

Image *new_slot() {
    for (int i = 0; i < slot_count; i++)
        if (!images[i].id) { memset(&images[i], 0, sizeof images[i]); return &images[i]; }
    if (slot_count == max_images) return nullptr;
    Image *image = &images[slot_count++];
    memset(image, 0, sizeof *image);
    return image;
}

int index_of(const Image *image) { return (int)(image - images); }

// --- dynamic section and symbols -------------------------------------------

void read_dynamic(Image &image) {
    uint32_t strings = 0, runpath = 0;
    for (const elf::Dynamic *entry = image.dynamic; entry->tag != elf::dt_null; entry++) {
        uint32_t value = entry->value;
        switch (entry->tag) {
        case elf::dt_hash: image.hash = (const uint32_t *)(value + image.bias); break;
        case elf::dt_strtab: strings = value + image.bias; break;
        case elf::dt_symtab: image.symbols = (const elf::Symbol *)(value + image.bias); break;
        case elf::dt_rel: image.relocations = value + image.bias; break;
        case elf::dt_relsz: image.relocations_size = value; break;
        case elf::dt_jmprel: image.plt_relocations = value + image.bias; break;
        case elf::dt_pltrelsz: image.plt_relocations_size = value; break;
        case elf::dt_runpath: case elf::dt_rpath: runpath = value; break;
        }
    }
    image.strings = (const char *)strings;
    image.runpath = strings && runpath ? image.strings + runpath : nullptr;
}

const elf::Symbol *own_symbol(const Image &image, const char *name, uint32_t name_hash) {
    if (!image.hash || !image.symbols || !image.strings) return nullptr;
    uint32_t bucket_count = image.hash[0];
    const uint32_t *buckets = image.hash + 2;
    const uint32_t *chains = buckets + bucket_count;
    for (uint32_t index = buckets[name_hash % bucket_count]; index; index = chains[index]) {
        const elf::Symbol &symbol = image.symbols[index];
        unsigned char binding = elf::symbol_binding(symbol.info);
        if (symbol.section == elf::section_undefined || elf::symbol_type(symbol.info) == elf::type_tls) continue;
        if (binding != elf::bind_global && binding != elf::bind_weak) continue;
        if (compare_strings(image.strings + symbol.name, name) == 0) return &symbol;
    }
    return nullptr;
}

uint32_t own_symbol_address(const Image &image, const char *name) {
    const elf::Symbol *symbol = own_symbol(image, name, elf::hash(name));
    return symbol ? symbol->value + image.bias : 0;
}

// The search order of a batch: the program's batch first, then the batch.
struct Scope {
    Image *members[max_images];
    int count = 0;
};

void build_scope(Scope &scope, int32_t batch) {
    for (int i = 0; i < slot_count; i++)
        if (images[i].id && images[i].batch == 1) scope.members[scope.count++] = &images[i];
    if (batch != 1)
        for (int i = 0; i < slot_count; i++)
            if (images[i].id && images[i].batch == batch) scope.members[scope.count++] = &images[i];
}

// Finds `name` in the scope; `skip` (for COPY relocations) is left out.
bool resolve(const Scope &scope, const char *name, const Image *skip, uint32_t &address, uint32_t &size) {
    uint32_t name_hash = elf::hash(name);
    for (int i = 0; i < scope.count; i++) {
        if (scope.members[i] == skip) continue;
        const elf::Symbol *symbol = own_symbol(*scope.members[i], name, name_hash);
        if (symbol) {
            address = symbol->value + scope.members[i]->bias;
            size = symbol->size;
            return true;
        }
    }
    return false;
}

// --- relocation ---------------------------------------------------------------

bool apply_relocations(Image &image, const Scope &scope, uint32_t table, uint32_t size) {
    auto *relocations = (const elf::Relocation *)table;
    for (uint32_t i = 0; i < size / sizeof(elf::Relocation); i++) {
        const elf::Relocation &relocation = relocations[i];
        uint32_t type = elf::relocation_type(relocation.info);
        auto *where = (uint32_t *)(relocation.offset + image.bias);
        if (type == elf::r_386_none) continue;
        if (type == elf::r_386_relative) { *where += image.bias; continue; }

        const elf::Symbol &symbol = image.symbols[elf::relocation_symbol(relocation.info)];
        const char *name = image.strings + symbol.name;
        uint32_t value = 0, symbol_size = 0;
        bool local = elf::symbol_binding(symbol.info) == elf::bind_local;
        if (local) {
            value = symbol.value + image.bias;
        } else if (!resolve(scope, name, type == elf::r_386_copy ? &image : nullptr, value, symbol_size)) {
            if (elf::symbol_binding(symbol.info) != elf::bind_weak) {
                print(2, "tessera kernel: symbol \"%s\" needed by %s was not found\n", name, image.name);
                return false;
            }
            value = 0;
        }
        switch (type) {
        case elf::r_386_32: *where += value; break;
        case elf::r_386_pc32: *where += value - (uint32_t)where; break;
        case elf::r_386_glob_dat:
        case elf::r_386_jmp_slot: *where = value; break;
        case elf::r_386_copy: memcpy(where, (const void *)value, symbol.size); break;
        default:
            print(2, "tessera kernel: relocation type %u in %s is not supported\n", type, image.name);
            return false;
        }
    }
    return true;
}

bool relocate(Image &image, const Scope &scope) {
    if (image.relocated) return true;
    image.relocated = true;
    return apply_relocations(image, scope, image.relocations, image.relocations_size) &&
           apply_relocations(image, scope, image.plt_relocations, image.plt_relocations_size);
}

// --- mapping shared objects -----------------------------------------------------

long read_at(int fd, void *buffer, uint32_t length, uint32_t offset) {
    return host::call(host::nr_pread64, fd, (long)buffer, (long)length, (long)offset, 0);
}

void note_segment(Image &image, const elf::ProgramHeader &segment) {
    uint32_t start = segment.address + image.bias;
    if ((segment.flags & elf::pf_x) && !image.text) { image.text = start; image.text_size = segment.memory_size; }
    if ((segment.flags & elf::pf_w) && !image.data) { image.data = start; image.data_size = segment.memory_size; }
}

bool map_segment(int fd, Image &image, const elf::ProgramHeader &segment) {
    uint32_t start = page_floor(segment.address + image.bias);
    uint32_t file_end = segment.address + image.bias + segment.file_size;
    uint32_t memory_end = page_ceiling(segment.address + image.bias + segment.memory_size);
    long everything = host::prot_read | host::prot_write | host::prot_exec;
    if (segment.file_size) {
        void *mapped = host::mmap((void *)start, page_ceiling(file_end) - start, everything,
                                   host::map_private | host::map_fixed, fd,
                                   (long)(page_floor(segment.offset) / page_size));
        if (host::failed((long)mapped)) return false;
        // The tail of the last file page belongs to the zero-filled part.
        if (segment.memory_size > segment.file_size)
            memset((void *)file_end, 0, page_ceiling(file_end) - file_end);
    }
    uint32_t zero_start = segment.file_size ? page_ceiling(file_end) : start;
    if (memory_end > zero_start) {
        void *mapped = host::mmap((void *)zero_start, memory_end - zero_start, everything,
                                   host::map_private | host::map_anonymous | host::map_fixed, -1, 0);
        if (host::failed((long)mapped)) return false;
    }
    return true;
}

int32_t map_shared_object(int fd, Image &image) {
    unsigned char first_page[page_size];
    long length = read_at(fd, first_page, sizeof first_page, 0);
    auto *header = (const elf::Header *)first_page;
    if (length < (long)sizeof(elf::Header) || memcmp(header->ident, "\177ELF\1\1", 6) != 0 ||
        header->machine != elf::machine_i386 || header->type != elf::type_shared ||
        header->program_header_size != sizeof(elf::ProgramHeader) ||
        header->program_headers + header->program_header_count * sizeof(elf::ProgramHeader) > (uint32_t)length)
        return ERR_NOT_AN_EXECUTABLE;
    auto *segments = (const elf::ProgramHeader *)(first_page + header->program_headers);

    uint32_t low = 0xFFFFFFFFu, high = 0;
    for (int i = 0; i < header->program_header_count; i++) {
        if (segments[i].type != elf::pt_load) continue;
        if (segments[i].address < low) low = segments[i].address;
        if (segments[i].address + segments[i].memory_size > high) high = segments[i].address + segments[i].memory_size;
    }
    if (high <= low) return ERR_NOT_AN_EXECUTABLE;
    low = page_floor(low);
    high = page_ceiling(high);
    uint32_t start = reserve_range(library_floor, high - low, false);
    if (!start) return ERR_NO_MEMORY;
    image.bias = start - low;
    image.low = start;
    image.high = start + (high - low);

    for (int i = 0; i < header->program_header_count; i++) {
        const elf::ProgramHeader &segment = segments[i];
        if (segment.type == elf::pt_dynamic) image.dynamic = (const elf::Dynamic *)(segment.address + image.bias);
        if (segment.type != elf::pt_load) continue;
        if (!map_segment(fd, image, segment)) { release_range(image.low, image.high - image.low); return ERR_NO_MEMORY; }
        note_segment(image, segment);
    }
    if (!image.dynamic) { release_range(image.low, image.high - image.low); return ERR_NOT_AN_EXECUTABLE; }
    return 0;
}

// --- finding libraries ----------------------------------------------------------

int open_readable(const char *path) {
    return (int)host::call(host::nr_openat, host::at_fdcwd, (long)path,
                            host::o_rdonly | host::o_cloexec | host::o_largefile);
}

// Tries "directory/name" for each directory of a colon-separated list.
int open_in_list(const char *list, const char *name, char *path, size_t capacity) {
    while (list && *list) {
        const char *end = list;
        while (*end && *end != ':') end++;
        size_t directory_length = (size_t)(end - list);
        size_t name_length = strlen(name);
        if (directory_length && directory_length + 1 + name_length < capacity) {
            memcpy(path, list, directory_length);
            path[directory_length] = '/';
            memcpy(path + directory_length + 1, name, name_length + 1);
            int fd = open_readable(path);
            if (fd >= 0) return fd;
        }
        list = *end ? end + 1 : end;
    }
    return -1;
}

int open_library(const char *name, const char *runpath, const char *extra_path, char *path, size_t capacity) {
    for (const char *p = name; *p; p++) {
        if (*p == '/') {
            copy_string(path, name, capacity);
            return open_readable(path);
        }
    }
    int fd = open_in_list(extra_path, name, path, capacity);
    if (fd < 0) fd = open_in_list(setting("LIBRARY_PATH"), name, path, capacity);
    if (fd < 0) fd = open_in_list(runpath, name, path, capacity);
    if (fd < 0) fd = open_in_list(TESSERA_LIBRARY_DIR, name, path, capacity);
    return fd;
}

Image *loaded_by_name(const char *name) {
    for (int i = 0; i < slot_count; i++)
        if (images[i].id && compare_strings(images[i].name, base_name(name)) == 0) return &images[i];
    return nullptr;
}

int32_t load_file(const char *name, const char *runpath, const char *extra_path,
                  int32_t kind, int32_t batch, Image *&result) {
    char path[1024];
    int fd = open_library(name, runpath, extra_path, path, sizeof path);
    if (fd < 0) return ERR_ENTRY_NOT_FOUND;
    Image *image = new_slot();
    if (!image) { host::close(fd); return ERR_NO_MEMORY; }
    int32_t status = map_shared_object(fd, *image);
    host::close(fd);
    if (status < 0) return status;
    image->kind = kind;
    image->batch = batch;
    copy_string(image->path, path, sizeof image->path);
    copy_string(image->name, base_name(path), sizeof image->name);
    read_dynamic(*image);
    image->id = next_image_id++;
    register_area(image->name, image->low, image->high - image->low, area_read | area_write);
    result = image;
    return 0;
}

// Loads, breadth first, whatever the images of `batch` from slot `first` on
// need and is not loaded yet; the new ones join `batch`.
int32_t load_needed(int first, int32_t batch, const char *library_path) {
    for (int i = first; i < slot_count; i++) {
        Image &image = images[i];
        if (!image.id || image.batch != batch) continue;
        for (const elf::Dynamic *entry = image.dynamic; entry->tag != elf::dt_null; entry++) {
            if (entry->tag != elf::dt_needed) continue;
            const char *name = image.strings + entry->value;
            Image *needed = loaded_by_name(name);
            if (!needed) {
                int32_t status = load_file(name, image.runpath, library_path, IMAGE_KIND_LIBRARY, batch, needed);
                if (status < 0) {
                    print(2, "tessera kernel: cannot load %s needed by %s\n", name, image.name);
                    return status;
                }
            }
            if (image.needed_count < max_needed) image.needed[image.needed_count++] = index_of(needed);
        }
    }
    return 0;
}

// Init order: what an image needs comes before it (depth first, post-order).
void order_from(Image &image, int32_t batch, bool *visited, int32_t &next) {
    visited[index_of(&image)] = true;
    for (int i = 0; i < image.needed_count; i++) {
        Image &needed = images[image.needed[i]];
        if (needed.batch == batch && !visited[index_of(&needed)]) order_from(needed, batch, visited, next);
    }
    image.init_order = next++;
}

void assign_init_orders(Image &root, int32_t batch) {
    bool visited[max_images] = {};
    int32_t next = 0;
    order_from(root, batch, visited, next);
}

bool relocate_batch(int32_t batch) {
    Scope scope;
    build_scope(scope, batch);
    // Dependencies first and the program last, so that COPY relocations copy
    // data that its own library has already relocated.
    for (int i = slot_count - 1; i >= 0; i--)
        if (images[i].id && images[i].batch == batch && !relocate(images[i], scope)) return false;
    for (int i = 0; i < slot_count; i++) {
        if (!images[i].id || images[i].batch != batch) continue;
        images[i].init_routine = own_symbol_address(images[i], "_init_routine_");
        images[i].term_routine = own_symbol_address(images[i], "_term_routine_");
    }
    return true;
}

void forget_batch(int32_t batch) {
    for (int i = 0; i < slot_count; i++) {
        if (!images[i].id || images[i].batch != batch) continue;
        release_range(images[i].low, images[i].high - images[i].low);
        images[i].id = 0;
    }
}

}  // namespace

bool load_program(const elf::ProgramHeader *headers, uint32_t count, const char *path) {
    MutexHolder holder(loader_lock);
    Image *program = new_slot();
    program->kind = IMAGE_KIND_PROGRAM;
    program->batch = next_batch++;
    copy_string(program->path, path, sizeof program->path);
    copy_string(program->name, base_name(path), sizeof program->name);
    const uint32_t pt_phdr = 6;
    for (uint32_t i = 0; i < count; i++)
        if (headers[i].type == pt_phdr) program->bias = (uint32_t)headers - headers[i].address;
    program->low = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; i++) {
        const elf::ProgramHeader &segment = headers[i];
        if (segment.type == elf::pt_dynamic) program->dynamic = (const elf::Dynamic *)(segment.address + program->bias);
        if (segment.type != elf::pt_load) continue;
        uint32_t start = page_floor(segment.address + program->bias);
        uint32_t end = page_ceiling(segment.address + program->bias + segment.memory_size);
        if (start < program->low) program->low = start;
        if (end > program->high) program->high = end;
        note_segment(*program, segment);
    }
    if (!program->dynamic) fatal("%s has no dynamic section", path);
    note_occupied(program->low, program->high - program->low);
    read_dynamic(*program);
    program->id = next_image_id++;
    register_area(program->name, program->low, program->high - program->low, area_read | area_write);
    if (load_needed(index_of(program), program->batch, nullptr) < 0) return false;
    if (!relocate_batch(program->batch)) return false;
    assign_init_orders(*program, program->batch);
    return true;
}

int32_t load_add_on(const char *path, const char *add_on_path, const char *library_path) {
    if (!path) return ERR_BAD_VALUE;
    MutexHolder holder(loader_lock);
    int32_t batch = next_batch++;
    Image *add_on = nullptr;
    int32_t status = load_file(path, nullptr, add_on_path, IMAGE_KIND_ADD_ON, batch, add_on);
    if (status < 0) return status;
    status = load_needed(index_of(add_on), batch, library_path);
    if (status < 0 || !relocate_batch(batch)) {
        forget_batch(batch);
        return status < 0 ? status : ERR_NOT_AN_EXECUTABLE;
    }
    assign_init_orders(*add_on, batch);
    return add_on->id;
}

Image *image_by_id(int32_t id) {
    for (int i = 0; i < slot_count; i++)
        if (id > 0 && images[i].id == id) return &images[i];
    return nullptr;
}

Image *image_containing(uint32_t address) {
    for (int i = 0; i < slot_count; i++)
        if (images[i].id && address >= images[i].low && address < images[i].high) return &images[i];
    return nullptr;
}

int image_count() { return slot_count; }
Image *image_at(int index) { return images[index].id ? &images[index] : nullptr; }

}  // namespace kernel
