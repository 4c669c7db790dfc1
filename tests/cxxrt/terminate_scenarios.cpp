// Ways an exception ends in terminate, each one run of this program (the
// mode is its argument); the trace lines starting with "> " and the exit
// status are checked by expect_run.cmake.
#include "fixtures/log.h"
#include "fixtures/steps.h"
#include <exception>
#include <harness.h>
#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

// Zeroing leaves every field other than function and next cleared.
Step make_step(void (*function)(Step *), Step *next = nullptr) {
    Step step;
    memset(&step, 0, sizeof step);
    step.function = function;
    step.next = next;
    return step;
}

// The rethrow-outside-catch mode calls this with a null type and object.
Step thrower(const char *type, void *object, void (*destructor)() = nullptr) {
    Step step = make_step(throw_step);
    step.type = type;
    step.object = object;
    step.destructor = destructor;
    return step;
}

// Exiting with status 3 means this handler never returns into the runtime. expect_run.cmake checks
// that status.
void terminate_handler_exiting() {
    harness_print("> terminate handler\n");
    exit(3);
}

// This handler returns, so the mode using it shows what the runtime does next.
void terminate_handler_returning() { harness_print("> terminate handler returns\n"); }

// It is declared thiscall to match the form in which the runtime calls a thrown object's
// destructor. It is cast to a plain function pointer where it is stored.
void __attribute__((thiscall)) trace_destroyed(void *) { harness_print("> destroyed\n"); }

// These 8 bytes stand in for the thrown object. Their contents are never read here.
char object[8];

// Runs catch_any around `inner` and says whether the program went on.
void under_catch_any(Step *inner) {
    Step catching = make_step(catch_any, inner);
    // The catching step runs inner as its next step. "went on" is printed only if catch_any
    // returns.
    catch_any(&catching);
    harness_print("> went on\n");
}

}  // namespace

int main(int argc, char **argv) {
    // With no argument the mode is empty and matches no branch, so only the first and last trace
    // lines print.
    const char *mode = argc > 1 ? argv[1] : "";
    harness_print("> main\n");
    Step throwing = thrower("!derived!", object, (void (*)())trace_destroyed);

    if (!strcmp(mode, "uncaught")) {
        terminate_handler previous = set_terminate(terminate_handler_exiting);
        // set_terminate returns the handler it replaces. The second call returning the handler
        // just set shows the first call took effect.
        if (previous && set_terminate(terminate_handler_exiting) == terminate_handler_exiting)
            harness_print("> handler installed\n");
        throw_step(&throwing);
    } else if (!strcmp(mode, "no-exception-passes")) {
        set_terminate(terminate_handler_exiting);
        Step blocking = make_step(no_exception_passes, &throwing);
        under_catch_any(&blocking);
    } else if (!strcmp(mode, "invalid-action")) {
        set_terminate(terminate_handler_exiting);
        Step invalid = make_step(invalid_action, &throwing);
        under_catch_any(&invalid);
    } else if (!strcmp(mode, "bad-register-location")) {
        set_terminate(terminate_handler_exiting);
        Step bad = make_step(bad_register_location, &throwing);
        under_catch_any(&bad);
    } else if (!strcmp(mode, "rethrow-outside-catch")) {
        set_terminate(terminate_handler_exiting);
        Step rethrowing = thrower(nullptr, nullptr);
        under_catch_any(&rethrowing);
    } else if (!strcmp(mode, "destructor-throws")) {
        set_terminate(terminate_handler_exiting);
        // throwing_cleanup reads destructor_throw, so this is the exception thrown while cleaning
        // up after the first.
        destructor_throw = thrower("!base!", object);
        Step cleaning = make_step(throwing_cleanup, &throwing);
        under_catch_any(&cleaning);
    } else if (!strcmp(mode, "specification-default-handlers")) {
        // No handler is installed in this mode, so the runtime's default handlers act.
        Step specified = make_step(specification_none, &throwing);
        under_catch_any(&specified);
    } else if (!strcmp(mode, "specification-terminates")) {
        set_terminate(terminate_handler_exiting);
        // The unexpected handler throws unexpected_throw, a runtime_error whose type string also
        // lists exception.
        set_unexpected(unexpected_handler_throwing);
        static char replacement[8];
        unexpected_throw = thrower("!runtime_error!!exception!!", replacement, (void (*)())trace_destroyed);
        Step specified = make_step(specification_logic_error, &throwing);
        under_catch_any(&specified);
    } else if (!strcmp(mode, "terminate-handler-returns")) {
        set_terminate(terminate_handler_returning);
        throw_step(&throwing);
    } else if (!strcmp(mode, "null-terminate-handler")) {
        set_terminate(nullptr);
        throw_step(&throwing);
    } else if (!strcmp(mode, "nothrow-new-handler-throws")) {
        set_terminate(terminate_handler_exiting);
        unexpected_throw = thrower("!derived!", object);
        // The same throwing handler is installed as the new handler, which the nothrow new below
        // may call.
        set_new_handler(unexpected_handler_throwing);
        void *block = operator new(0x7FFFFFF0, nothrow);
        // The %x trace shows whether a pointer came back, null or not, if the program goes on.
        harness_print("> went on with %x\n", (unsigned)(uintptr_t)block);
    }
    // This line is reached only in modes where nothing ended the program.
    harness_print("> end of main\n");
    return 0;
}
