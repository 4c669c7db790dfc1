// The few names the compiler's runtime expects from a C library that the
// system offers in another form: standard error as an object (the system's
// is a macro over its stream table) and aligned allocation (the system's
// memalign, whose blocks free() takes back).
#include <malloc.h>
#include <stdio.h>

#undef stderr

extern "C" {

__attribute__((visibility("default"))) FILE *stderr = &_files[2];

__attribute__((visibility("default"))) void *aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

}
