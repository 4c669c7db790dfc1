// The start of a team: the host runs the kernel as the program's interpreter.
// The kernel fills the gate, loads what the program needs, builds the main
// thread's stack inside the team's range and enters the program.
#include "gate.h"
#include "memory/addrspace.h"
#include "memory/areas.h"
#include "images/elf.h"
#include "images/images.h"
#include "core/linux.h"
#include "core/support.h"
#include "threads/timing.h"
#include "files/descriptors.h"
#include "threads/threads.h"

void fill_call_table();
void arm_failure_from_setting();
namespace kernel { void install_fault_handlers(); }

extern "C" [[noreturn]] void enter_program(uint32_t entry, uint32_t stack);
extern "C" uint32_t gate_word;

namespace {

// Bytes at the top of the main stack kept for the thread data block, whose
// header ends 104 bytes below the top and which is 1024 bytes long.
constexpr uint32_t thread_data_room = 104 + 1024;
constexpr uint32_t at_execfn = 31;

struct StartInfo {
    int argc;
    char **argv;
    char **envp;
    const elf::ProgramHeader *program_headers = nullptr;
    uint32_t program_header_count = 0;
    uint32_t entry = 0;
    const char *program_path = nullptr;
};

StartInfo read_start(uint32_t *stack) {
    StartInfo start{};
    start.argc = (int)stack[0];
    start.argv = (char **)(stack + 1);
    start.envp = start.argv + start.argc + 1;
    char **end = start.envp;
    while (*end) end++;
    for (auto *aux = (uint32_t *)(end + 1); aux[0] != elf::at_null; aux += 2) {
        switch (aux[0]) {
        case elf::at_phdr: start.program_headers = (const elf::ProgramHeader *)aux[1]; break;
        case elf::at_phnum: start.program_header_count = aux[1]; break;
        case elf::at_entry: start.entry = aux[1]; break;
        case at_execfn: start.program_path = (const char *)aux[1]; break;
        }
    }
    if (!start.program_path) start.program_path = start.argc ? start.argv[0] : "program";
    return start;
}

// Copies the argument and environment vectors onto the new stack below the
// thread data block and returns the stack pointer for the program's _start:
// argc, argv..., 0, envp..., 0.
uint32_t build_main_stack(const StartInfo &start, uint32_t top) {
    int environment_count = 0;
    while (start.envp[environment_count]) environment_count++;
    uint32_t cursor = top - thread_data_room;
    auto copy_out = [&](const char *text) {
        size_t length = strlen(text) + 1;
        cursor -= length;
        memcpy((void *)cursor, text, length);
        return (char *)cursor;
    };
    char *arguments[start.argc + 1];
    char *environment[environment_count + 1];
    for (int i = 0; i < start.argc; i++) arguments[i] = copy_out(start.argv[i]);
    // The factor a starting team handed down is the kernel's, not the program's.
    int kept = 0;
    for (int i = 0; i < environment_count; i++)
        if (!kernel::is_factor_entry(start.envp[i])) environment[kept++] = copy_out(start.envp[i]);
    environment_count = kept;
    arguments[start.argc] = nullptr;
    environment[environment_count] = nullptr;

    uint32_t words = 1 + (start.argc + 1) + (environment_count + 1);
    cursor = (cursor - words * 4) & ~15u;
    auto *out = (uint32_t *)cursor;
    *out++ = (uint32_t)start.argc;
    for (int i = 0; i <= start.argc; i++) *out++ = (uint32_t)arguments[i];
    for (int i = 0; i <= environment_count; i++) *out++ = (uint32_t)environment[i];
    return cursor;
}

// The gate word's page is read-only from here on: a program's store into it
// faults instead of redirecting every later call.
void open_gate() {
    fill_call_table();
    if ((uint32_t)&gate_word != GATE_ADDRESS) kernel::fatal("the gate is not at its address");
    if (host::failed(host::mprotect((void *)GATE_ADDRESS, kernel::page_size, host::prot_read)))
        kernel::fatal("cannot make the gate read-only");
}

}  // namespace

extern "C" [[noreturn]] void kernel_main(uint32_t *initial_stack) {
    StartInfo start = read_start(initial_stack);
    kernel::remember_environment(start.envp);
    kernel::prepare_descriptors();
    open_gate();
    arm_failure_from_setting();
    kernel::install_fault_handlers();
    kernel::install_thread_signals();
    if (!start.program_headers || !start.entry)
        kernel::fatal("started without a program; the kernel is the interpreter of programs built for tessera");
    if (!kernel::load_program(start.program_headers, start.program_header_count, start.program_path))
        host::exit_group(127);
    kernel::register_main_thread();
    uint32_t stack = build_main_stack(start, kernel::main_stack_top());
    kernel::leave_kernel_for_program();
    enter_program(start.entry, stack);
}
