/* Records that cross the gate: the kernel fills them, the library and
 * programs read them. Layouts are fixed; the assertions hold them. */
#ifndef TESSERA_KERNEL_RECORDS_H
#define TESSERA_KERNEL_RECORDS_H

#include <stdint.h>
#include <stddef.h>

#include <native.h>

typedef image_info kernel_image_info;
typedef area_info kernel_area_info;
typedef sem_info kernel_sem_info;
typedef thread_info kernel_thread_info;

/* Signal action as the kernel's sigaction takes it. */
typedef struct {
    uint32_t handler;
    uint32_t mask;
    uint32_t flags;
    uint32_t userdata;
} kernel_sigaction;

#ifdef __cplusplus
static_assert(sizeof(kernel_image_info) == 1076, "image info is 1076 bytes");
static_assert(offsetof(kernel_image_info, init_routine) == 16, "");
static_assert(offsetof(kernel_image_info, term_routine) == 20, "");
static_assert(offsetof(kernel_image_info, name) == 36, "");
static_assert(sizeof(kernel_area_info) == 72, "area info is 72 bytes");
static_assert(offsetof(kernel_area_info, address) == 68, "area start is the last word");
static_assert(sizeof(kernel_sem_info) == 48, "");
static_assert(sizeof(kernel_sigaction) == 16, "");
static_assert(sizeof(kernel_thread_info) == 76, "thread info is 76 bytes");
static_assert(offsetof(kernel_thread_info, user_time) == 52, "");
#endif

#endif
