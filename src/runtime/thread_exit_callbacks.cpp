// Exit callbacks: functions a thread registers to run, newest first, when it
// ends through its function's return or exit_thread.
#include "runtime/known_stacks.h"
#include "runtime/thread_data.h"
#include "kernel/syscalls.h"
#include <stdlib.h>

extern "C" void *_thread_data(int32_t tag, int32_t length);
extern "C" void *_thread_find_data(int32_t tag);

namespace {

struct ExitCallback {
    void (*function)(void *argument);
    void *argument;
    ExitCallback *next;  // the older one
};
static_assert(sizeof(ExitCallback) == 12);

}  // namespace

extern "C" {

// When the list head or the node cannot be had, the request is dropped: the
// callback will not run, and nothing is written through a null pointer.
void _on_exit_thread(void (*callback)(void *), void *argument) {
    auto **head = (ExitCallback **)_thread_data(thread_data::exit_callbacks_tag, sizeof(ExitCallback *));
    if (!head) return;
    auto *node = (ExitCallback *)malloc(sizeof(ExitCallback));
    if (!node) return;
    *node = {callback, argument, *head};
    *head = node;
}

// Each callback is taken off the list before it runs, so the list never
// holds a freed node: a callback that registers another one has it run next
// (it is the newest), and one that calls exit_thread lets the nested walk
// finish the rest, each callback still running once. The list ends empty.
void _thread_do_exit_notification(void) {
    auto **head = (ExitCallback **)_thread_find_data(thread_data::exit_callbacks_tag);
    if (!head) return;
    while (ExitCallback *node = *head) {
        *head = node->next;
        node->function(node->argument);
        free(node);
    }
}

void exit_thread(status_code status) {
    _thread_do_exit_notification();
    known_stacks::forget_thread(known_stacks::stack_pointer());
    _kexit_thread_(status);
}

}  // extern "C"
