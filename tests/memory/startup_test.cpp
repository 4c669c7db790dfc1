// Start-up and shutdown order: the program's static objects are destroyed
// newest first, the library's own static objects (its two init locks) are
// gone before the exit handlers run, and the heap still works in those
// handlers. The lines after the closing line are checked by the test's
// expected output. Two fixture libraries show that a constructor table runs
// its entries in order and stops at its first null entry.
#include "harness.h"
#include <malloc.h>
#include <native.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {
struct InitLock { sem_ident semaphore; int32_t count; };
extern InitLock mallocInitLock;
extern InitLock newInitLock;
extern int fixture_normal_runs;
extern int fixture_after_null_runs;
}

namespace {

void say(const char *text) {
    size_t length = 0;
    while (text[length]) length++;
    write(1, text, length);
}

struct Noisy {
    const char *farewell;
    explicit Noisy(const char *text) : farewell(text) {}
    ~Noisy() { say(farewell); }
};

Noisy first("destroy A\n");   // constructed first
Noisy second("destroy B\n");  // constructed second, so destroyed first

sem_ident malloc_lock_semaphore;

void exit_handler() {
    sem_info info;
    bool locks_gone = _get_sem_info(malloc_lock_semaphore, &info, sizeof info) < 0;
    void *block = malloc(100);
    free(block);
    say(locks_gone && block ? "exit handler: ok\n" : "exit handler: wrong order\n");
}

}  // namespace

int main() {
    harness_group("the library's static objects");
    sem_info info;
    malloc_lock_semaphore = mallocInitLock.semaphore;
    CHECK_EQ(_get_sem_info(mallocInitLock.semaphore, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "mallocLock");
    CHECK_EQ(mallocInitLock.count, 1);
    CHECK_EQ(_get_sem_info(newInitLock.semaphore, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "newInitLock");
    CHECK_EQ(newInitLock.count, 1);

    harness_group("the main heap's lock and area");
    CHECK(find_area("heap") > 0);
    int32_t cookie = 0;
    int found = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0) {
        const char *expected = "gen_malloc";
        int same = 1;
        for (int i = 0; expected[i] || info.name[i]; i++) same &= info.name[i] == expected[i];
        found += same;
    }
    CHECK_EQ(found, 1);

    harness_group("constructor tables");
    CHECK_EQ(fixture_normal_runs, 2);      // both entries ran
    CHECK_EQ(fixture_after_null_runs, 0);  // nothing after a leading null

    CHECK_EQ(atexit(exit_handler), 0);
    return harness_finish();
}
