// The descriptor numbers of the team: the program's table of 128 (the size
// getdtablesize() and sysconf(_SC_OPEN_MAX) tell programs), and the
// kernel's own numbers at the top of the host's limit (the files behind
// shared areas, the debug output file). A program naming a number past its
// table gets "Bad file descriptor"; a descriptor the host would hand the
// program past its table is refused with "Too many open files".
#pragma once
#include <stdint.h>

namespace kernel {

// Reads the host's descriptor limit; called once at the team's start.
void prepare_descriptors();
// The size of the program's descriptor table.
constexpr int32_t program_table_size = 128;
// The first of the kernel's own numbers, and the program's limit: the
// table's size, or less where the host allows fewer descriptors. Set once
// at the team's start.
extern int32_t descriptor_floor;
extern int32_t program_limit;
// Whether fd lies past the program's table (the kernel's own numbers among
// them).
inline bool lies_past_program_table(int32_t fd) { return fd >= program_limit; }
// Whether fd can name one of the program's descriptors: 0 up to the limit.
inline bool is_program_descriptor(int32_t fd) { return (uint32_t)fd < (uint32_t)program_limit; }
// Moves a descriptor the kernel keeps among its own numbers (closing the
// original); returns the new number or a host error.
long keep_for_kernel(long fd);
// A descriptor the host made for the program: passed on, or closed and
// refused when it lies past the program's table. Failures become codes.
int32_t program_descriptor(long host_result);

}  // namespace kernel
