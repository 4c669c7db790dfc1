// The image calls of the gate: image information and add-ons.
#include "images/images.h"
#include "core/support.h"
#include "records.h"
#include <status.h>

using namespace kernel;

namespace {

KERNEL_MUTEX(info_lock);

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

}  // namespace

extern "C" {

int32_t kcall__get_image_info(int32_t id, kernel_image_info *info, uint32_t size) {
    if (!info || size < sizeof *info) return ERR_BAD_VALUE;
    MutexHolder holder(info_lock);
    Image *image = image_by_id(id);
    if (!image) return ERR_BAD_IMAGE_ID;
    fill_info(*image, info);
    return 0;
}

// The cookie is the slot to look at next.
int32_t kcall__get_next_image_info(int32_t, int32_t *cookie, kernel_image_info *info, uint32_t size) {
    if (!cookie || !info || size < sizeof *info || *cookie < 0) return ERR_BAD_VALUE;
    MutexHolder holder(info_lock);
    for (int slot = *cookie; slot < image_count(); slot++) {
        Image *image = image_at(slot);
        if (!image) continue;
        fill_info(*image, info);
        *cookie = slot + 1;
        return 0;
    }
    return ERR_BAD_VALUE;
}

int32_t kcall__kload_add_on_(const char *path, const char *add_on_path, const char *library_path) {
    return load_add_on(path, add_on_path, library_path);
}

}  // extern "C"
