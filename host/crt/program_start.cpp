// The program's start-up: stores the start-up words of the library, lays out
// the main thread's data block, runs the images' initialisation routines,
// then main, then exit with main's result.
#include <stdint.h>
#include "runtime/thread_data.h"

extern "C" {
extern char **environ;
extern char **argv_save;
extern int32_t __main_thread_id;
extern int32_t _data_offset_main_;
int32_t find_thread(const char *name);
int32_t _kget_thread_stacks_(int32_t thread, uint32_t *out);
int32_t _call_init_routines_(void);
[[noreturn]] void exit(int status);
int main(int argc, char **argv, char **envp);
}

namespace {

void lay_out_main_thread_data() {
    uint32_t stacks[4];
    if (_kget_thread_stacks_(__main_thread_id, stacks) < 0) return;
    // The block's header ends _data_offset_main_ bytes below the stack's top.
    auto *header = (thread_data::BlockHeader *)(stacks[3] - _data_offset_main_ - sizeof(thread_data::BlockHeader));
    *header = thread_data::header_template;
}

}  // namespace

extern "C" __attribute__((visibility("hidden"), noreturn)) void __start_program(uint32_t *stack) {
    int argc = (int)stack[0];
    char **argv = (char **)(stack + 1);
    environ = argv + argc + 1;
    argv_save = argv;
    __main_thread_id = find_thread(nullptr);
    lay_out_main_thread_data();
    _call_init_routines_();
    exit(main(argc, argv, environ));
}
