// The descriptor numbers of the team: the program's from 0 up to its limit,
// the kernel's own above it (the files behind shared areas, the debug
// output file). A program naming one of the kernel's numbers gets "Bad file
// descriptor"; a descriptor the host would hand the program among the
// kernel's numbers is refused with "Too many open files".
#pragma once
#include <stdint.h>

namespace kernel {

// Reads the host's descriptor limit; called once at the team's start.
void prepare_descriptors();
// The first of the kernel's own numbers: the program's limit. Set once at
// the team's start.
extern int32_t descriptor_floor;
inline int32_t kernel_descriptor_floor() { return descriptor_floor; }
inline bool is_kernel_descriptor(int32_t fd) { return fd >= descriptor_floor; }
// Whether fd can name one of the program's descriptors: 0 up to the limit.
inline bool is_program_descriptor(int32_t fd) { return (uint32_t)fd < (uint32_t)descriptor_floor; }
// Moves a descriptor the kernel keeps among its own numbers (closing the
// original); returns the new number or a host error.
long keep_for_kernel(long fd);
// A descriptor the host made for the program: passed on, or closed and
// refused when it is one of the kernel's numbers. Failures become codes.
int32_t program_descriptor(long host_result);

}  // namespace kernel
