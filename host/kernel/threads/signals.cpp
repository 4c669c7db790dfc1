// Signals of the gate: the system's numbers, masks and actions over the
// host's signals. The kernel keeps the system's action records; the host runs
// one handler of the kernel's, which calls the program's handler with the
// system's number when the signal lands in program code. One that lands
// inside the kernel is held back and runs on the thread's way out of the
// gate (threads/waiting.h). Faults of a read_pmc on a host that forbids the
// instruction are answered here with a zero count instead; a fault on a
// stack's guard page ends the team with a message.
#include "core/errors.h"
#include "core/linux.h"
#include "core/support.h"
#include "threads/threads.h"
#include "threads/waiting.h"
#include "teams/teams.h"
#include "records.h"
#include <signal.h>
#include <status.h>

extern "C" void signal_restorer();
extern "C" void run_on_stack(void *handler, int number, void *data, uint32_t top);

namespace {

constexpr int signal_count = 32;  // system signals 1..32

// Host signal for each system signal (index = system number).
constexpr int host_numbers[signal_count + 1] = {
    0,  1,  2,  3,  4, 17,  6, 13,  8,  9, 19, 11, 18, 20, 14, 15, 21,
    22, 10, 12, 28, 34, 23, 24, 25, 26, 27, 29, 30, 31,  5,  7, 16,
};

constexpr uint32_t handler_default = 0, handler_ignore = 1;

kernel_sigaction actions[signal_count + 1];
KERNEL_MUTEX(actions_lock);

int system_number(int host) {
    for (int n = 1; n <= signal_count; n++)
        if (host_numbers[n] == host) return n;
    return 0;
}

uint64_t host_mask(uint32_t mask) {
    uint64_t host = 0;
    for (int n = 1; n <= signal_count; n++)
        if (mask & (1u << (n - 1))) host |= 1ull << (host_numbers[n] - 1);
    return host;
}

uint32_t system_mask(uint64_t host) {
    uint32_t mask = 0;
    for (int n = 1; n <= signal_count; n++)
        if (host & (1ull << (host_numbers[n] - 1))) mask |= 1u << (n - 1);
    return mask;
}

bool is_fault(int n) { return n == SIGSEGV || n == SIGILL; }

// rdpmc is 0F 33: skip it and report a count of 0.
bool skip_forbidden_counter_read(host::UContext *context) {
    auto *instruction = (const unsigned char *)context->eip;
    if (instruction[0] != 0x0F || instruction[1] != 0x33) return false;
    context->eax = 0;
    context->edx = 0;
    context->eip += 2;
    return true;
}

void install_host_action(int n);

extern "C" char __executable_start[], etext[], gate_return[], gate_entered[], gate_checked[], gate_abandoned[];

// The lowest address of the stack that holds `stack_pointer`: the thread's
// stack, or for a stack of the program's own making a page below it.
uint32_t stack_floor_below(uint32_t stack_pointer) {
    if (kernel::Thread *thread = kernel::thread_of_stack(stack_pointer)) return thread->stack_low;
    return stack_pointer - 4096;
}

// Whether a return address is one into the gate's entry from the code it
// calls there: the handler, gate_enter or an argument checker.
bool returns_into_gate(uint32_t address) {
    return address == (uint32_t)gate_return || address == (uint32_t)gate_entered ||
           address == (uint32_t)gate_checked;
}

// A fault inside the kernel comes from an address its caller passed: the
// call is abandoned and returns "Bad address" from the gate, after the
// kernel mutexes that the call holds are given back. The gate's frame is
// found by walking the frame-pointer chain to the return into the gate.
bool abandon_faulting_call(host::UContext *context) {
    if (context->eip < (uint32_t)__executable_start || context->eip >= (uint32_t)etext) return false;
    uint32_t frame = context->ebp;
    for (int depth = 0; depth < 64 && frame; depth++) {
        auto *words = (const uint32_t *)frame;
        if (returns_into_gate(words[1])) {
            uint32_t gate_frame = words[0];
            // The thread's stack below the gate's frame holds the lock()
            // frames of every mutex the abandoned call holds: frames of
            // calls that have returned, so below the faulting stack pointer
            // too. (This handler runs on the signal stack, above them all.)
            kernel::release_mutexes_held_within(stack_floor_below(context->esp), gate_frame);
            context->eip = (uint32_t)gate_abandoned;
            context->ebp = gate_frame;
            context->eax = (uint32_t)ERR_BAD_ADDRESS;
            context->edx = 0xFFFFFFFFu;
            return true;
        }
        if (words[0] <= frame) break;  // callers' frames lie higher
        frame = words[0];
    }
    return false;
}

void end_team_by_fault(int host) {
    host::SigAction host_default{};
    host::call(host::nr_rt_sigaction, host, (long)&host_default, 0, 8);
}

// The host's record of a fault: the faulting address follows three words.
struct FaultInfo {
    int32_t number, error, code;
    uint32_t address;
};

// Stack overflows reach the guard page with the stack pointer close by;
// anything else that touches a guard page is a bad address.
constexpr uint32_t overflow_reach = 64 * 1024;

// An overflow ran into the guard page of a stack: nothing can run on that
// stack any more, so the team ends (with the fault, when the instruction
// runs again) after saying why.
bool report_stack_overflow(const FaultInfo *info, const host::UContext &context) {
    kernel::Thread *thread = info ? kernel::thread_of_guard(info->address) : nullptr;
    if (!thread || thread != kernel::current() || context.esp >= thread->stack_low + overflow_reach) return false;
    kernel::print(2, "tessera kernel: thread %d (\"%s\") overflowed its stack at %p; the team ends\n",
                  thread->id, thread->name, info->address);
    end_team_by_fault(host_numbers[SIGSEGV]);
    return true;
}

void run_handler(int n, const kernel_sigaction &action) {
    auto handler = (void (*)(int, void *, void *))action.handler;
    handler(n, (void *)action.userdata, nullptr);
}

struct HostSignalStack {
    uint32_t base;
    int32_t flags;
    uint32_t size;
};
constexpr long nr_sigaltstack = 186;
constexpr int32_t host_on_stack = 1, host_stack_disabled = 2;

// The top of the thread's signal stack when a handler should move there:
// the action asks for it, one is set, and the thread is not on it already.
uint32_t signal_stack_top_for(const kernel_sigaction &action) {
    if (!(action.flags & SA_ONSTACK)) return 0;
    HostSignalStack current{};
    if (host::failed(host::call(nr_sigaltstack, 0, (long)&current))) return 0;
    if (current.flags & (host_on_stack | host_stack_disabled)) return 0;
    return current.base + current.size;
}

// A held-back signal runs from the gate's exit, on the thread's stack,
// unless its action asks for the signal stack as the host would.
void run_held_back_handler(int n, const kernel_sigaction &action) {
    uint32_t top = signal_stack_top_for(action);
    if (top) run_on_stack((void *)action.handler, n, (void *)action.userdata, top);
    else run_handler(n, action);
}

void on_host_signal(int host, void *raw_info, void *raw_context) {
    auto *context = (host::UContext *)raw_context;
    int n = system_number(host);
    if (is_fault(n) && skip_forbidden_counter_read(context)) return;
    if (n == SIGSEGV && report_stack_overflow((const FaultInfo *)raw_info, *context)) return;
    if (n == SIGSEGV && abandon_faulting_call(context)) return;
    kernel_sigaction action = actions[n];
    if (action.handler == handler_default || action.handler == handler_ignore) {
        // Only the fault signals get here with no handler of their own: let
        // the host's default end the team when the instruction runs again.
        end_team_by_fault(host);
        return;
    }
    if (action.flags & SA_RESETHAND) {
        actions[n].handler = handler_default;
        install_host_action(n);
    }
    kernel::Thread *self = kernel::current();
    if (!is_fault(n) && self && kernel::inside_kernel(*self)) {
        kernel::hold_back_signal(*self, n);
        return;
    }
    run_handler(n, action);
}

void install_host_action(int n) {
    const kernel_sigaction &action = actions[n];
    host::SigAction host{};
    if (action.handler == handler_ignore && !is_fault(n)) {
        host.handler = (void *)1;
    } else if (action.handler == handler_default && !is_fault(n)) {
        host.handler = nullptr;
    } else {
        host.handler = (void *)on_host_signal;
        host.flags = host::sa_siginfo | host::sa_restorer;
        // Faults are handled on the thread's signal stack, so that one on
        // a full stack can still be reported.
        if (is_fault(n)) host.flags |= host::sa_onstack;
        if (action.flags & SA_NODEFER) host.flags |= host::sa_nodefer;
        if (action.flags & SA_RESTART) host.flags |= host::sa_restart;
        if (action.flags & SA_ONSTACK) host.flags |= host::sa_onstack;
        if (action.flags & SA_NOCLDSTOP) host.flags |= host::sa_nocldstop;
        host.restorer = signal_restorer;
        host.mask = host_mask(action.mask);
    }
    host::call(host::nr_rt_sigaction, host_numbers[n], (long)&host, 0, 8);
}

bool valid(int n) { return n >= 1 && n <= signal_count; }

}  // namespace

namespace kernel {

int system_signal_number(int host) { return system_number(host); }
int host_signal_number(int system) { return valid(system) ? host_numbers[system] : 0; }

// A signal held back inside the kernel: its handler runs with the action's
// mask (and, unless the action says otherwise, the signal itself) blocked,
// as the host does for a handler it runs.
void run_held_back_signal(int n) {
    kernel_sigaction action = actions[n];
    if (action.handler == handler_default || action.handler == handler_ignore) return;
    uint64_t blocked = host_mask(action.mask);
    if (!(action.flags & SA_NODEFER)) blocked |= 1ull << (host_numbers[n] - 1);
    uint64_t previous = 0;
    host::call(host::nr_rt_sigprocmask, host::sig_block, (long)&blocked, (long)&previous, 8);
    run_held_back_handler(n, action);
    host::call(host::nr_rt_sigprocmask, host::sig_setmask, (long)&previous, 0, 8);
}

void install_fault_handlers() {
    install_host_action(SIGSEGV);
    install_host_action(SIGILL);
}
}  // namespace kernel

extern "C" {

int32_t kcall_sigaction(int32_t n, const kernel_sigaction *action, kernel_sigaction *old_action) {
    if (!valid(n)) return ERR_BAD_VALUE;
    if (action && (n == SIGKILL || n == SIGSTOP)) return ERR_BAD_VALUE;
    kernel::MutexHolder holder(actions_lock);
    if (old_action) *old_action = actions[n];
    if (action) {
        actions[n] = *action;
        install_host_action(n);
    }
    return 0;
}

int32_t kcall_sigprocmask(int32_t how, const uint32_t *set, uint32_t *old_set) {
    long host_how;
    switch (how) {
    case SIG_BLOCK: host_how = host::sig_block; break;
    case SIG_UNBLOCK: host_how = host::sig_unblock; break;
    case SIG_SETMASK: host_how = host::sig_setmask; break;
    default: return ERR_BAD_VALUE;
    }
    uint64_t host_set = set ? host_mask(*set) : 0, host_old = 0;
    long result = host::call(host::nr_rt_sigprocmask, host_how, set ? (long)&host_set : 0, (long)&host_old, 8);
    if (host::failed(result)) return kernel::status_from_host(result);
    if (old_set) *old_set = system_mask(host_old);
    return 0;
}

int32_t kcall_sigpending(uint32_t *set) {
    uint64_t host = 0;
    long result = host::call(176 /* rt_sigpending */, (long)&host, 8);
    if (host::failed(result)) return kernel::status_from_host(result);
    if (set) *set = system_mask(host);
    return 0;
}

int32_t kcall_sigsuspend(const uint32_t *mask) {
    uint64_t host = mask ? host_mask(*mask) : 0;
    long result = host::call(179 /* rt_sigsuspend */, (long)&host, 8);
    return kernel::status_from_host(result);
}

// The target is a thread of this team (the main thread's id is the team's),
// another team, or a thread of another team, which gets it itself; 0 is
// every team of the caller's process group and minus a group's id every
// team of that group (a job-control shell stops, continues and ends its
// jobs so). -1, every team there is, is refused.
int32_t kcall_send_signal(int32_t target, uint32_t n) {
    if (n > (uint32_t)signal_count) return ERR_BAD_VALUE;
    if (target == -1 || target == INT32_MIN) return ERR_BAD_THREAD_ID;
    long pid = host::getpid();
    long host = n ? host_numbers[n] : 0;
    long result;
    if (target <= 0) {
        result = host::call(host::nr_kill, target, host);
        return host::failed(result) ? kernel::status_from_host(result) : 0;
    }
    int32_t team = 0;
    if (target == pid || kernel::is_team_thread(target))
        result = host::call(host::nr_tgkill, pid, target, host);
    else if ((team = kernel::team_of_thread(target)) > 0 && team != target)
        result = host::call(host::nr_tgkill, team, target, host);
    else
        result = host::call(host::nr_kill, target, host);
    return host::failed(result) ? kernel::status_from_host(result) : 0;
}

// The calling thread's handlers marked to run on the signal stack (and its
// fault reports) use the given block from now on.
int32_t kcall_set_signal_stack(void *base, uint32_t size) {
    HostSignalStack stack{(uint32_t)base, 0, size};
    long result = host::call(nr_sigaltstack, (long)&stack, 0);
    return host::failed(result) ? kernel::status_from_host(result) : 0;
}

}  // extern "C"
