// The one listing implementation behind the three listing families
// (attribute directories, index directories, queries): a DIR record holding
// the kernel's listing descriptor and the buffer for one entry.
#pragma once
#include "kernel/syscalls.h"
#include <dirent.h>

namespace listing {

using ReadCall = int32_t (*)(int32_t listing, struct dirent *buffer, size_t size, int32_t count);
using DescriptorCall = int32_t (*)(int32_t listing);

// A record for a new listing, or null with errno "No memory".
DIR *allocate();
// Takes the kernel's answer to an open: a descriptor is stored and the
// record returned; an error frees the record, goes to errno, and gives null.
DIR *finish_open(DIR *record, int32_t descriptor);

template <typename KernelOpen>
DIR *open(KernelOpen kernel_open) {
    DIR *record = allocate();
    return record ? finish_open(record, kernel_open()) : nullptr;
}

// One entry per call; the end is null with errno untouched.
struct dirent *read(DIR *record, ReadCall kernel_read);
// The kernel's answer, errno untouched.
int32_t rewind(DIR *record, DescriptorCall kernel_rewind);
// The record is freed whatever the kernel answers.
int close(DIR *record, DescriptorCall kernel_close);

}  // namespace listing
