// Running the initialisation and termination routines of the team's images,
// in batch order: at start the images of the program's batch in init order,
// at the end every image in the exact reverse of (batch, init order).
#include "runtime/image_routines.h"
#include "kernel/syscalls.h"
#include "support/locks.h"
#include <native.h>
#include <stdlib.h>

namespace {

constexpr int32_t every_batch = -1;
constexpr int max_records = 256;

struct RoutineRecord {
    image_ident image;
    int32_t batch;
    int32_t init_order;
    uint32_t routine;
};

int compare_records(const void *a, const void *b) {
    auto *left = (const RoutineRecord *)a;
    auto *right = (const RoutineRecord *)b;
    if (left->batch != right->batch) return left->batch - right->batch;
    return left->init_order - right->init_order;
}

// Collects the records of the batch; the store holds at most 256, and images
// beyond that are left out with a note on the debug output.
int collect(int32_t batch, bool initialising, RoutineRecord *records) {
    image_info info;
    int32_t cookie = 0;
    int count = 0;
    bool overflowed = false;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        if (batch != every_batch && info.batch != batch) continue;
        if (count == max_records) { overflowed = true; continue; }
        records[count++] = {info.id, info.batch, info.init_order,
                            initialising ? info.init_routine : info.term_routine};
    }
    if (overflowed) _kdprintf_("image routines: more than 256 images selected; the rest are skipped\n");
    return count;
}

void call(const RoutineRecord &record) {
    if (record.routine) ((int (*)(void))record.routine)();
}

RecursiveLock add_on_lock;

}  // namespace

void run_batch_routines(int32_t batch, bool initialising) {
    RoutineRecord records[max_records];
    int count = collect(batch, initialising, records);
    qsort(records, count, sizeof records[0], compare_records);
    if (initialising) {
        for (int i = 0; i < count; i++) call(records[i]);
    } else {
        for (int i = count - 1; i >= 0; i--) call(records[i]);
    }
}

RecursiveLock &image_add_on_lock() { return add_on_lock; }

__attribute__((noinline)) void make_add_on_lock() { add_on_lock.initialise("addon lock"); }

extern "C" {

int32_t _call_init_routines_(void) {
    make_add_on_lock();
    image_info info;
    int32_t cookie = 0;
    int32_t batch = every_batch;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        if (info.kind == IMAGE_KIND_PROGRAM) {
            batch = info.batch;
            break;
        }
    }
    run_batch_routines(batch, true);
    return 0;
}

int32_t _call_term_routines_(void) {
    run_batch_routines(every_batch, false);
    add_on_lock.destroy();
    return 0;
}

void exit(int status) {
    _call_term_routines_();
    _exit(status);
}

void _exit(int status) { _kexit_team_(status); }

}  // extern "C"
