// The image calls of the gate: image information, add-ons and symbols.
// Readers hold the image table's lock, the loader's own, so they never see
// an image half-made.
#include "images/images.h"
#include "gate/user_memory.h"
#include "records.h"
#include <status.h>

using namespace kernel;

namespace {

constexpr uint32_t max_symbol_name = 1024;
constexpr uint32_t max_path = 1024;
constexpr uint32_t max_search_path = 4096;
KERNEL_MUTEX(copies_lock);  // guards the copies of a load's names

void fill_info(const Image &image, kernel_image_info *info) {
    memset(info, 0, sizeof *info);
    info->id = image.id;
    info->kind = image.kind;
    info->batch = image.batch;
    info->init_order = image.init_order;
    info->init_routine = image.init_routine;
    info->term_routine = image.term_routine;
    copy_string(info->name, image.path, sizeof info->name);
    info->text = image.text;
    info->data = image.data;
    info->text_size = (int32_t)image.text_size;
    info->data_size = (int32_t)image.data_size;
}

// Copies a caller's string; false when it does not fit.
bool copy_in(char *buffer, const char *text, uint32_t capacity) {
    for (uint32_t i = 0; i < capacity; i++)
        if ((buffer[i] = text[i]) == '\0') return true;
    return false;
}

int32_t kind_of(const elf::Symbol &symbol) {
    return elf::symbol_type(symbol.info) == elf::type_function ? SYMBOL_TYPE_TEXT : SYMBOL_TYPE_DATA;
}

bool kind_matches(const elf::Symbol &symbol, int32_t type) {
    return type == SYMBOL_TYPE_ANY || type == kind_of(symbol);
}

}  // namespace

extern "C" {

int32_t kcall__get_image_info(int32_t id, kernel_image_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(image_table_lock());
    Image *image = image_by_id(id);
    if (!image) return ERR_BAD_IMAGE_ID;
    fill_info(*image, info);
    return 0;
}

// The cookie is the slot to look at next.
int32_t kcall__get_next_image_info(int32_t, int32_t *cookie, kernel_image_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    MutexHolder holder(image_table_lock());
    for (int slot = *cookie; slot < image_slots(); slot++) {
        Image *image = image_at(slot);
        if (!image) continue;
        fill_info(*image, info);
        *cookie = slot + 1;
        return 0;
    }
    return ERR_BAD_VALUE;
}

// The path and both search paths are copied in first: a bad pointer then
// faults before the loader has changed anything.
int32_t kcall__kload_add_on_(const char *path, const char *add_on_path, const char *library_path) {
    static char path_copy[max_path], add_on_path_copy[max_search_path], library_path_copy[max_search_path];
    MutexHolder holder(copies_lock);
    if (!path) return ERR_BAD_VALUE;
    if (!copy_in(path_copy, path, sizeof path_copy)) return ERR_NAME_TOO_LONG;
    if (add_on_path && !copy_in(add_on_path_copy, add_on_path, sizeof add_on_path_copy)) return ERR_NAME_TOO_LONG;
    if (library_path && !copy_in(library_path_copy, library_path, sizeof library_path_copy)) return ERR_NAME_TOO_LONG;
    return kernel::load_add_on(path_copy, add_on_path ? add_on_path_copy : nullptr,
                               library_path ? library_path_copy : nullptr);
}

int32_t kcall__kunload_add_on_(int32_t id) { return kernel::unload_add_on(id); }

// The address of an exported symbol of the image, of the kind asked for.
int32_t kcall_get_image_symbol(int32_t id, const char *name, int32_t type, void **location) {
    static char wanted[max_symbol_name];
    if (!name || !location) return ERR_BAD_VALUE;
    uint32_t address = 0;
    {
        MutexHolder holder(image_table_lock());
        if (!copy_in(wanted, name, sizeof wanted)) return ERR_BAD_VALUE;
        Image *image = image_by_id(id);
        if (!image) return ERR_BAD_IMAGE_ID;
        const elf::Symbol *symbol = own_symbol(*image, wanted, elf::hash(wanted));
        if (!symbol || !kind_matches(*symbol, type)) return ERR_ENTRY_NOT_FOUND;
        address = symbol->value + image->bias;
    }
    *location = (void *)address;
    return 0;
}

// The n-th exported symbol of the image (from 0, in table order). On the
// way in *name_length is the size of `name`; on the way out the length of
// the whole name with its terminator (the copy is cut to fit, terminated).
int32_t kcall_get_nth_image_symbol(int32_t id, int32_t n, char *name, int32_t *name_length, int32_t *type,
                                   void **location) {
    if (!name || !name_length || !type || !location || *name_length <= 0) return ERR_BAD_VALUE;
    if (!kernel::in_program_range((uint32_t)name, (uint32_t)*name_length)) return ERR_BAD_ADDRESS;
    MutexHolder holder(image_table_lock());
    Image *image = image_by_id(id);
    if (!image) return ERR_BAD_IMAGE_ID;
    int32_t seen = 0;
    for (uint32_t index = 1; index < image->symbol_count && n >= 0; index++) {
        const elf::Symbol &symbol = image->symbols[index];
        const char *text = symbol_name(*image, symbol);
        if (!exported(symbol) || !text || seen++ != n) continue;
        copy_string(name, text, (size_t)*name_length);
        *name_length = (int32_t)strlen(text) + 1;
        *type = kind_of(symbol);
        *location = (void *)(symbol.value + image->bias);
        return 0;
    }
    return ERR_BAD_INDEX;
}

}  // extern "C"
