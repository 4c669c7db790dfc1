// The pipe file system: "/pipe" is a private host folder of named pipes
// (FIFOs). Opening a name there with the create flag makes the pipe; a
// read-only open returns at once instead of waiting for a writer.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace kernel {

// Whether the first component of an absolute system path is "pipe"; `rest`
// receives what follows it.
bool names_pipe_folder(const char *component, const char **rest);
// The host folder behind "/pipe", made (mode 0700) on first use.
const char *pipe_folder(size_t *length);
// Opens a resolved host path inside the pipe folder with the host's open
// flags; a descriptor or code.
int32_t open_pipe_node(long directory, const char *host_path, long host_flags, uint32_t mode);
// Whether a resolved host path lies inside the pipe folder.
bool inside_pipe_folder(const char *host_path);

}  // namespace kernel
