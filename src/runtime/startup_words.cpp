// The words the program's start-up code fills in, and the distances from a
// stack's top to the end of its thread data block.
#include <stdint.h>

extern "C" {
char **environ;
char **argv_save;
int32_t __main_thread_id;
int32_t _data_offset_main_ = 104;
int32_t _data_offset_thread_ = 96;
}
