#include "runtime/library_semaphores.h"
#include "support/locks.h"
#include <native.h>
#include <stdlib.h>

namespace {

enum CreationState : int32_t { not_created = 0, being_created = 1, created = 3 };

sem_ident semaphores[library_semaphore_count];
volatile int32_t state = not_created;

void create_all() {
    char name[] = "ANSI C Library Semaphore ##";
    for (int index = 0; index < library_semaphore_count; index++) {
        name[sizeof name - 2] = (char)('0' + index);
        semaphores[index] = create_sem(1, name);
        if (semaphores[index] < 0) {
            for (int made = index - 1; made >= 0; made--) delete_sem(semaphores[made]);
            abort();
        }
    }
}

// Exactly one thread creates the five; the others wait until it is done.
void ensure_created() {
    if (state == created) return;
    for (;;) {
        int32_t old = atomic_or(&state, being_created);
        if (old == created) return;
        if (old == not_created) break;
    }
    create_all();
    atomic_or(&state, created);
}

}  // namespace

void take_library_semaphore(int index) {
    ensure_created();
    acquire_uninterrupted(semaphores[index]);
}

void give_library_semaphore(int index) {
    ensure_created();
    release_sem(semaphores[index]);
}

void delete_library_semaphores() {
    if (state != created) return;
    for (sem_ident semaphore : semaphores) delete_sem(semaphore);
    state = not_created;
}

void recreate_library_semaphores() {
    state = not_created;
    ensure_created();
}
