// The five library semaphores, made together on first use by exactly one
// thread.
#include "runtime/library_semaphores.h"
#include "support/locks.h"
#include <native.h>
#include <stdlib.h>

namespace {

// "failed" is a bit of its own, so a taker's atomic_or of "being created"
// keeps it visible.
enum CreationState : int32_t { not_created = 0, being_created = 1, created = 3, failed = 4 };

sem_ident semaphores[library_semaphore_count];
volatile int32_t state = not_created;

// Makes the five; if one cannot be made, deletes those made in this pass
// (highest index first) and reports failure.
bool create_all() {
    char name[] = "ANSI C Library Semaphore ##";
    for (int index = 0; index < library_semaphore_count; index++) {
        name[sizeof name - 2] = (char)('0' + index);
        semaphores[index] = create_sem(1, name);
        if (semaphores[index] < 0) {
            for (int made = index - 1; made >= 0; made--) delete_sem(semaphores[made]);
            return false;
        }
    }
    return true;
}

// Exactly one thread creates the five; the others wait until it is done.
// The result says whether they exist.
//
// A failed creation aborts, and abort goes on into exit when SIGABRT is
// ignored or handled. A SIGABRT handler, a static destructor or anything
// else on that way out may use a library semaphore again: waiting for the
// creation that failed would hang, and creating anew would fail and abort
// again from inside abort. So after a failure takes and gives go on
// without a semaphore; the team is ending.
bool ensure_created() {
    int32_t current = state;
    if (current == created) return true;
    if (current & failed) return false;
    for (;;) {
        int32_t old = atomic_or(&state, being_created);
        if (old == created) return true;
        if (old & failed) return false;
        if (old == not_created) break;
    }
    if (!create_all()) {
        state = failed;
        abort();
    }
    atomic_or(&state, created);
    return true;
}

}  // namespace

void take_library_semaphore(int index) {
    if (ensure_created()) acquire_uninterrupted(semaphores[index]);
}

void give_library_semaphore(int index) {
    if (ensure_created()) release_sem(semaphores[index]);
}

void delete_library_semaphores() {
    if (state != created) return;
    for (sem_ident semaphore : semaphores) delete_sem(semaphore);
    state = not_created;
}

// The child's first use makes its own five: until then it has none, so a
// child that uses none (one that starts a program or ends at once) makes
// none.
void recreate_library_semaphores() { state = not_created; }
