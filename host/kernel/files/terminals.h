// The terminal driver: the system's terminal requests on host terminals.
#pragma once
#include <stdint.h>

namespace kernel {

// Whether `command` is one of the terminal driver's requests.
bool is_terminal_request(uint32_t command);
// Carries out a terminal request on an open descriptor.
int32_t terminal_request(int32_t fd, uint32_t command, void *argument);

}  // namespace kernel
