// Add-on loading: the kernel maps an add-on and the libraries it needs as a
// batch of their own; the library runs that batch's routines, with the
// add-on lock held so that one batch's routines never run at the same time
// as another's. The lock is recursive: a routine may load or unload
// add-ons on the same thread.
#include "runtime/image_routines.h"
#include "kernel/syscalls.h"
#include <native.h>
#include <stdlib.h>

namespace {

// Holds the add-on lock for one load or unload.
class AddOnLockHolder {
public:
    AddOnLockHolder() { image_add_on_lock().lock(); }
    ~AddOnLockHolder() { image_add_on_lock().unlock(); }
    AddOnLockHolder(const AddOnLockHolder &) = delete;
    AddOnLockHolder &operator=(const AddOnLockHolder &) = delete;
};

}  // namespace

extern "C" {

image_ident load_add_on(const char *path) {
    AddOnLockHolder holder;
    const char *library_path = getenv("LIBRARY_PATH");
    const char *add_on_path = getenv("ADDON_PATH");
    image_ident image = _kload_add_on_(path, add_on_path, library_path);
    if (image < 0) return image;
    image_info info;
    status_code status = _get_image_info(image, &info, sizeof info);
    if (status < 0) return status;  // the add-on stays loaded, uninitialised
    run_batch_routines(info.batch, true);
    return image;
}

status_code unload_add_on(image_ident image) {
    AddOnLockHolder holder;
    image_info info;
    status_code status = _get_image_info(image, &info, sizeof info);
    if (status < 0) return status;
    // Only an add-on's batch is terminated here: the program's batch (with
    // this library in it) ends only with the team.
    if (info.kind != IMAGE_KIND_ADD_ON) return ERR_BAD_IMAGE_ID;
    run_batch_routines(info.batch, false);
    _kunload_add_on_(image);
    return 0;
}

}  // extern "C"
