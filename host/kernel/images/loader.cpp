// The image loader: maps shared objects, resolves symbols and applies the
// i386 relocations, and records every image with its batch and init order.
// It runs no initialisation routine: the library does that.
//
// One lock guards the table for the loader and for every reader. A batch
// is built in slots that readers cannot see (their id is 0); only when the
// whole batch is mapped, relocated and protected do its images get their
// ids and area records. A batch that fails is unmapped and its slots
// cleared, so a failed load leaves nothing behind.
#include "images/images.h"
#include "records.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "core/linux.h"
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
KERNEL_MUTEX(table_lock);

const char *base_name(const char *path) {
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/') name = p + 1;
    return name;
}

Image *new_slot() {
    Image *image = nullptr;
    for (int i = 0; i < slot_count && !image; i++)
        if (!images[i].in_use) image = &images[i];
    if (!image && slot_count < max_images) image = &images[slot_count++];
    if (!image) return nullptr;
    memset(image, 0, sizeof *image);
    image->in_use = true;
    return image;
}

int index_of(const Image *image) { return (int)(image - images); }

bool in_batch(const Image &image, int32_t batch) { return image.in_use && image.batch == batch; }

// --- finding libraries ----------------------------------------------------------

// Without blocking: a named pipe given as an image opens at once and then
// reads as too short, instead of waiting for a writer for ever.
int open_readable(const char *path) {
    return (int)host::call(host::nr_openat, host::at_fdcwd, (long)path,
                            host::o_rdonly | host::o_cloexec | host::o_largefile | host::o_nonblock);
}

// Tries "directory/name" for each directory of a colon-separated list.
int open_in_list(const char *list, const char *name, char *path, size_t capacity) {
    size_t name_length = strlen(name);
    while (list && *list) {
        const char *end = list;
        while (*end && *end != ':') end++;
        size_t directory_length = (size_t)(end - list);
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

bool has_slash(const char *name) {
    for (const char *p = name; *p; p++)
        if (*p == '/') return true;
    return false;
}

// A name with a slash is a path, used as it is. A bare name is looked for
// in the directories of `search_path`, then (for libraries) the image's own
// run path and the build's library folder.
int open_image_file(const char *name, const char *runpath, const char *search_path, bool library,
                    char *path, size_t capacity) {
    if (has_slash(name)) {
        if (strlen(name) >= capacity) return -1;
        copy_string(path, name, capacity);
        return open_readable(path);
    }
    int fd = open_in_list(search_path, name, path, capacity);
    if (fd < 0 && library) fd = open_in_list(runpath, name, path, capacity);
    if (fd < 0 && library) fd = open_in_list(TESSERA_LIBRARY_DIR, name, path, capacity);
    return fd;
}

Image *loaded_by_name(const char *name) {
    for (int i = 0; i < slot_count; i++)
        if (images[i].in_use && compare_strings(images[i].name, base_name(name)) == 0) return &images[i];
    return nullptr;
}

int32_t load_file(const char *name, const char *runpath, const char *search_path,
                  int32_t kind, int32_t batch, Image *&result) {
    char path[1024];
    int fd = open_image_file(name, runpath, search_path, kind == IMAGE_KIND_LIBRARY, path, sizeof path);
    if (fd < 0) return ERR_ENTRY_NOT_FOUND;
    Image *image = new_slot();
    if (!image) { host::close(fd); return ERR_NO_MEMORY; }
    image->kind = kind;
    image->batch = batch;
    copy_string(image->path, path, sizeof image->path);
    copy_string(image->name, base_name(path), sizeof image->name);
    int32_t status = map_shared_object(fd, *image);
    host::close(fd);
    if (status == 0) status = read_dynamic(*image);
    result = image;  // the batch's clean-up releases it on failure
    return status;
}

// Loads whatever the images of `batch` need and is not loaded yet; the new
// ones join the batch, and their own needs are loaded in turn. Without a
// library path of the caller's, the kernel's own LIBRARY_PATH setting is
// searched.
int32_t load_needed(int32_t batch, const char *library_path) {
    if (!library_path) library_path = setting("LIBRARY_PATH");
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < slot_count; i++) {
            Image &image = images[i];
            if (!in_batch(image, batch) || image.needs_loaded) continue;
            image.needs_loaded = more = true;
            for (uint32_t e = 0; e < image.dynamic_count && image.dynamic[e].tag != elf::dt_null; e++) {
                if (image.dynamic[e].tag != elf::dt_needed) continue;
                const char *name = image.strings + image.dynamic[e].value;
                Image *needed = loaded_by_name(name);
                if (!needed) {
                    int32_t status = load_file(name, image.runpath, library_path, IMAGE_KIND_LIBRARY, batch, needed);
                    if (status < 0) {
                        print(2, "tessera kernel: cannot load %s needed by %s\n", name, image.name);
                        return status;
                    }
                }
                if (image.needed_count == max_needed) {
                    print(2, "tessera kernel: %s needs more than %d libraries\n", image.name, max_needed);
                    return ERR_NOT_AN_EXECUTABLE;
                }
                image.needed[image.needed_count++] = index_of(needed);
            }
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

void assign_init_orders(Image &root) {
    static bool visited[max_images];  // the table lock is held
    memset(visited, 0, sizeof visited);
    int32_t next = 0;
    order_from(root, root.batch, visited, next);
}

void add_to_scope(Scope &scope, Image *image) {
    for (int i = 0; i < scope.count; i++)
        if (scope.members[i] == image) return;
    scope.members[scope.count++] = image;
}

// The search order of a batch: the program's batch in load order (it is
// never unloaded, so its slots are in load order), then the root and
// everything it needs, breadth first (from any batch).
void build_scope(Scope &scope, Image &root) {
    for (int i = 0; i < slot_count; i++)
        if (in_batch(images[i], 1)) add_to_scope(scope, &images[i]);
    int first_new = scope.count;
    add_to_scope(scope, &root);
    for (int next = first_new; next < scope.count; next++) {
        Image &member = *scope.members[next];
        for (int i = 0; i < member.needed_count; i++) add_to_scope(scope, &images[member.needed[i]]);
    }
}

// Relocates in init order, so that what an image needs is relocated before
// it: the program's COPY relocations then copy relocated data.
bool relocate_batch(Image &root) {
    static Scope scope;  // the table lock is held
    scope.count = 0;
    build_scope(scope, root);
    for (int32_t order = 0; order <= root.init_order; order++)
        for (int i = 0; i < slot_count; i++)
            if (in_batch(images[i], root.batch) && images[i].init_order == order && !relocate(images[i], scope))
                return false;
    return true;
}

uint32_t exported_address(const Image &image, const char *name) {
    const elf::Symbol *symbol = own_symbol(image, name, elf::hash(name));
    return symbol ? symbol->value + image.bias : 0;
}

void register_segments(const Image &image) {
    for (int i = 0; i < image.segment_count; i++) {
        const Segment &segment = image.segments[i];
        uint32_t start = page_floor(segment.start);
        uint32_t protection = (segment.flags & elf::pf_w) ? area_read | area_write : (uint32_t)area_read;
        register_image_area(image.name, start, page_ceiling(segment.start + segment.size) - start, protection);
    }
}

// Final rights, routines, area records; then the ids, last.
void publish_batch(int32_t batch) {
    for (int i = 0; i < slot_count; i++) {
        Image &image = images[i];
        if (!in_batch(image, batch)) continue;
        protect_image(image);
        image.init_routine = exported_address(image, "_init_routine_");
        image.term_routine = exported_address(image, "_term_routine_");
        register_segments(image);
    }
    for (int i = 0; i < slot_count; i++)
        if (in_batch(images[i], batch)) __atomic_store_n(&images[i].id, next_image_id++, __ATOMIC_RELEASE);
}

void discard(Image &image) {
    if (image.id) forget_image_areas(image.low, image.high - image.low);
    if (image.owns_mapping) release_range(image.low, image.high - image.low);
    image.id = 0;
    image.in_use = false;
}

void discard_batch(int32_t batch) {
    for (int i = 0; i < slot_count; i++)
        if (in_batch(images[i], batch)) discard(images[i]);
}

int32_t finish_batch(Image &root) {
    assign_init_orders(root);
    if (!relocate_batch(root)) return ERR_NOT_AN_EXECUTABLE;
    publish_batch(root.batch);
    return 0;
}

// Marks an image and everything it needs as staying.
void mark_staying(int slot, bool *staying) {
    if (staying[slot]) return;
    staying[slot] = true;
    for (int i = 0; i < images[slot].needed_count; i++) mark_staying(images[slot].needed[i], staying);
}

}  // namespace

Mutex &image_table_lock() { return table_lock; }

bool load_program(const elf::ProgramHeader *headers, uint32_t count, const char *path) {
    MutexHolder holder(table_lock);
    Image *program = new_slot();
    program->kind = IMAGE_KIND_PROGRAM;
    program->batch = next_batch++;
    copy_string(program->path, path, sizeof program->path);
    copy_string(program->name, base_name(path), sizeof program->name);
    if (!note_program_segments(*program, headers, count) || read_dynamic(*program) < 0) return false;
    note_occupied(program->low, program->high - program->low);
    return load_needed(program->batch, nullptr) == 0 && finish_batch(*program) == 0;
}

int32_t load_add_on(const char *path, const char *add_on_path, const char *library_path) {
    if (!path || !*path) return ERR_BAD_VALUE;
    MutexHolder holder(table_lock);
    int32_t batch = next_batch++;
    Image *add_on = nullptr;
    // A bare name without ADDON_PATH is looked for in the current folder.
    int32_t status = load_file(path, nullptr, add_on_path ? add_on_path : ".", IMAGE_KIND_ADD_ON, batch, add_on);
    if (status == 0) status = load_needed(batch, library_path);
    if (status == 0) status = finish_batch(*add_on);
    if (status < 0) {
        discard_batch(batch);
        return status;
    }
    return add_on->id;
}

// The add-on leaves with every image that nothing staying needs any more:
// the program's batch and the other add-ons stay, with all they need
// (directly or through another image). So the add-on's own libraries go
// unless a later add-on uses them, and a library that stayed for a later
// add-on goes with the last add-on that needs it.
int32_t unload_add_on(int32_t id) {
    MutexHolder holder(table_lock);
    Image *add_on = image_by_id(id);
    if (!add_on || add_on->kind != IMAGE_KIND_ADD_ON) return ERR_BAD_IMAGE_ID;
    static bool staying[max_images];  // the table lock is held
    memset(staying, 0, sizeof staying);
    for (int i = 0; i < slot_count; i++) {
        const Image &image = images[i];
        bool root = image.batch == 1 || (image.kind == IMAGE_KIND_ADD_ON && &image != add_on);
        if (image.id && root) mark_staying(i, staying);
    }
    for (int i = 0; i < slot_count; i++)
        if (images[i].id && !staying[i]) discard(images[i]);
    return 0;
}

Image *image_by_id(int32_t id) {
    for (int i = 0; i < slot_count && id > 0; i++)
        if (images[i].id == id) return &images[i];
    return nullptr;
}

int image_slots() { return slot_count; }
Image *image_at(int index) { return index < slot_count && images[index].id ? &images[index] : nullptr; }

}  // namespace kernel
