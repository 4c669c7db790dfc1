/*
 * Shared code behind the listing families: allocate and finish_open bracket a kernel open, while
 * read, rewind and close each take their family's kernel call and apply it to the record's stored
 * descriptor.
 */
#include "posix/attributes/listing.h"
#include "support/posix_edge.h"
#include <stdlib.h>

namespace listing {

DIR *allocate() {
    auto *record = (DIR *)malloc(sizeof(DIR));
    if (!record) posix_edge::fail_with(ERR_NO_MEMORY);
    return record;
}

DIR *finish_open(DIR *record, int32_t descriptor) {
    // On failure the record is freed before errno is set, so the caller holds nothing to release.
    if (descriptor < 0) {
        free(record);
        posix_edge::fail_with(descriptor);
        return nullptr;
    }
    record->fd = descriptor;
    return record;
}

struct dirent *read(DIR *record, ReadCall kernel_read) {
    if (!record) {
        posix_edge::fail_with(ERR_FILE_ERROR);
        return nullptr;
    }
    // Asks for one entry: 1 means one arrived, 0 the end, anything else goes to errno.
    int32_t result = kernel_read(record->fd, &record->ent, sizeof record->ent, 1);
    if (result == 1) return &record->ent;
    if (result != 0) posix_edge::fail_with(result);
    return nullptr;
}

int32_t rewind(DIR *record, DescriptorCall kernel_rewind) {
    // A null record returns the error code itself, with errno untouched.
    if (!record) return ERR_FILE_ERROR;
    return kernel_rewind(record->fd);
}

int close(DIR *record, DescriptorCall kernel_close) {
    if (!record) return posix_edge::fail_with(ERR_FILE_ERROR);
    int32_t result = kernel_close(record->fd);
    // Freed before the result is looked at, so a failed close still releases the record.
    free(record);
    return posix_edge::status_result(result);
}

}  // namespace listing
