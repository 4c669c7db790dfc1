/* Calls that name memory outside the program's range, or unmapped memory
 * inside it, are answered with "Bad address" and change nothing: kernel
 * memory is never written, a bad name leaves no half-made object behind,
 * and after thousands of bad calls the good ones still succeed. A release
 * that would overflow a semaphore's count is refused. */
#include "harness.h"
#include "gate.h"
#include <native.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

/* Passes addresses the kernel must refuse to many calls and checks that each refusal is
   ERR_BAD_ADDRESS, or -1 with errno EFAULT through the libc wrappers, and that nothing was written
   or created. Two kinds of bad address are used: KERNEL_MEMORY, a word outside the program's range
   that the test can read and compare before and after, and unmapped_page, which lies inside the
   range. The leak group counts semaphores and areas with the _get_next_*_info enumerators before
   and after thousands of refused calls, then shows that good calls still succeed. The last group
   checks the semaphore count's upper limit. */
thread_ident _kspawn_thread_(int32_t (*entry)(void *), const char *name, int32_t priority, void *argument);
int32_t _krstat_(int32_t base, const char *path, struct stat *record, int32_t follow);
int32_t _kreadlink_(int32_t base, const char *path, char *buffer, uint32_t size);
int32_t _kread_(int32_t fd, void *buffer, uint32_t count, int32_t *status);

#define KERNEL_MEMORY ((void *)GATE_ADDRESS)

/* An address in the program's range that is never mapped: the guard page
 * below the main thread's stack. */
static void *unmapped_page(void)
{
    uint32_t stacks[4];
    _kget_thread_stacks_(find_thread(NULL), stacks);
    /* Word 2 of the stack record is the low end of the stack, so one page below it is the guard
       page. */
    return (void *)(stacks[2] - 4096);
}

static int32_t do_nothing(void *argument)
{
    (void)argument;
    return 0;
}

static void kernel_memory_is_refused(void)
{
    harness_group("pointers into the kernel");
    /* Read before the calls so that any write through a refused pointer would show up as a changed
       word at the end. */
    uint32_t gate_word = *(volatile uint32_t *)KERNEL_MEMORY;
    int fd = open("/dev/zero", O_RDONLY);
    CHECK(fd >= 0);
    errno = 0;
    CHECK_EQ(read(fd, KERNEL_MEMORY, 4), -1);
    CHECK_EQ(errno, EFAULT);
    close(fd);
    errno = 0;
    CHECK_EQ(stat("/tmp", KERNEL_MEMORY), -1);
    CHECK_EQ(errno, EFAULT);

    sem_ident sem = create_sem(1, "kernel pointers");
    thread_ident self = find_thread(NULL);
    /* Each call runs once, in table order, while the array is initialised, and only its result is
       kept; every case passes the kernel address as its one bad pointer, whether that is an output
       buffer, a name or a thread entry. */
    struct {
        const char *name;
        int32_t result;
    } cases[] = {
        {"get_sem_count", get_sem_count(sem, KERNEL_MEMORY)},
        {"_get_sem_info", _get_sem_info(sem, KERNEL_MEMORY, sizeof(sem_info))},
        {"_get_thread_info", _get_thread_info(self, KERNEL_MEMORY, sizeof(thread_info))},
        {"_kget_thread_stacks_", _kget_thread_stacks_(self, KERNEL_MEMORY)},
        {"_krstat_", _krstat_(-1, "/tmp", KERNEL_MEMORY, 1)},
        {"_kreadlink_", _kreadlink_(-1, "/proc/self/exe", KERNEL_MEMORY, 16)},
        {"create_sem", create_sem(1, KERNEL_MEMORY)},
        {"find_thread", find_thread(KERNEL_MEMORY)},
        {"find_area", find_area(KERNEL_MEMORY)},
        {"rename_thread", rename_thread(self, KERNEL_MEMORY)},
        {"create_area", create_area("kernel word", KERNEL_MEMORY, ANY_ADDRESS, 4096, NO_LOCK,
                                    READ_AREA | WRITE_AREA)},
        {"_kspawn_thread_ entry", _kspawn_thread_((int32_t(*)(void *))KERNEL_MEMORY, "entry", 10, NULL)},
        {"sigprocmask", sigprocmask(SIG_BLOCK, NULL, KERNEL_MEMORY)},
    };
    for (unsigned i = 0; i < COUNT_OF(cases); i++) {
        /* Names the call before the check so that a failure says which one answered otherwise. */
        if (cases[i].result != ERR_BAD_ADDRESS)
            harness_print("%s answered %d\n", cases[i].name, (int)cases[i].result);
        CHECK_EQ(cases[i].result, ERR_BAD_ADDRESS);
    }
    /* The word must still hold what was read before all the calls. */
    CHECK_EQ(*(volatile uint32_t *)KERNEL_MEMORY, gate_word);
    delete_sem(sem);
}

/* A refused transfer reports through its status word when it can: a word
 * outside the program's range gets the code as the result instead, and one
 * on an unmapped page makes the call "Bad address". */
static void refused_transfers_and_their_status_word(void)
{
    harness_group("the status word of a refused transfer");
    char byte = 0;
    int32_t status = 0;
    CHECK_EQ(_kread_(-1, &byte, 1, &status), 0);
    CHECK_EQ(status, EBADF);
    CHECK_EQ(_kread_(-1, &byte, 1, KERNEL_MEMORY), EBADF);
    CHECK_EQ(_kread_(-1, &byte, 1, unmapped_page()), ERR_BAD_ADDRESS);
    status = 0;
    /* Here the descriptor is good but the buffer is kernel memory: the call still returns 0, and
       the refusal arrives in the status word. */
    CHECK_EQ(_kread_(0, KERNEL_MEMORY, 1, &status), 0);
    CHECK_EQ(status, ERR_BAD_ADDRESS);
    /* The kernel goes on: a good read after the abandoned one. */
    int fd = open("/dev/zero", O_RDONLY);
    byte = 'x';
    /* Both values are primed with something the read must overwrite: the zero device yields byte 0
       and status 0. */
    status = -1;
    CHECK_EQ(_kread_(fd, &byte, 1, &status), 1);
    CHECK_EQ(status, 0);
    CHECK_EQ(byte, 0);
    close(fd);
}

static int32_t count_semaphores(void)
{
    int32_t cookie = 0, count = 0;
    sem_info info;
    /* The cookie carries the position from call to call; any nonzero return ends the count. */
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0)
        count++;
    return count;
}

static int32_t count_areas(void)
{
    int32_t cookie = 0, count = 0;
    area_info info;
    while (_get_next_area_info(0, &cookie, &info, sizeof info) == 0)
        count++;
    return count;
}

static void bad_calls_leave_nothing_behind(void)
{
    harness_group("10 000 bad calls leak nothing");
    void *wild[] = {KERNEL_MEMORY, unmapped_page()};
    int32_t semaphores = count_semaphores();
    int32_t areas = count_areas();
    int refused = 0;
    /* 2000 rounds of five calls must give 10 000 refusals; even rounds use the kernel word and odd
       rounds the unmapped page. */
    for (int round = 0; round < 2000; round++) {
        void *bad = wild[round % 2];
        uint32_t address = 0;
        refused += create_sem(1, bad) == ERR_BAD_ADDRESS;
        refused += _kspawn_thread_(do_nothing, bad, NORMAL_PRIORITY, NULL) == ERR_BAD_ADDRESS;
        refused += create_area(bad, (void **)&address, ANY_ADDRESS, 4096, NO_LOCK, READ_AREA) == ERR_BAD_ADDRESS;
        /* The name is good and only the address out-parameter is bad, so the refusal must come
           before any area exists. */
        refused += create_area("good name", bad, ANY_ADDRESS, 4096, NO_LOCK, READ_AREA) == ERR_BAD_ADDRESS;
        refused += rename_thread(find_thread(NULL), bad) == ERR_BAD_ADDRESS;
    }
    CHECK_EQ(refused, 10000);
    /* Equal counts show that no refused creation left a semaphore or an area behind. */
    CHECK_EQ(count_semaphores(), semaphores);
    CHECK_EQ(count_areas(), areas);

    sem_ident good = create_sem(2, "good");
    CHECK(good > 0);
    sem_info info;
    CHECK_EQ(_get_sem_info(good, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "good");
    CHECK_EQ(delete_sem(good), 0);
    thread_ident thread = _kspawn_thread_(do_nothing, "good thread", NORMAL_PRIORITY, NULL);
    CHECK(thread > 0);
    status_code value = -1;
    CHECK_EQ(wait_for_thread(thread, &value), 0);
    void *address = NULL;
    area_ident area = create_area("good area", &address, ANY_ADDRESS, 4096, NO_LOCK, READ_AREA | WRITE_AREA);
    CHECK(area > 0);
    CHECK_EQ(delete_area(area), 0);
    thread_info self;
    CHECK_EQ(_get_thread_info(find_thread(NULL), &self, sizeof self), 0);
    /* The 2000 refused renames left the main thread's name as it was. */
    CHECK_TEXT(self.name, "main thread");
}

static void overflowing_release_is_refused(void)
{
    harness_group("a release past the largest count");
    sem_ident sem = create_sem(1, "nearly full");
    /* 1 + 0x7FFFFFFF would pass the largest int32 count, so the release is refused and the count
       stays at 1. */
    CHECK_EQ(release_sem_etc(sem, 0x7FFFFFFF, 0), ERR_BAD_VALUE);
    int32_t count = 0;
    CHECK_EQ(get_sem_count(sem, &count), 0);
    CHECK_EQ(count, 1);
    /* 1 + 0x7FFFFFFE reaches the largest count exactly and is accepted, so any single further
       release overflows. */
    CHECK_EQ(release_sem_etc(sem, 0x7FFFFFFE, 0), 0);
    CHECK_EQ(release_sem(sem), ERR_BAD_VALUE);
    /* A semaphore at the largest count still serves an acquire without waiting. */
    CHECK_EQ(acquire_sem_etc(sem, 1, RELATIVE_TIMEOUT, 1000), 0);
    CHECK_EQ(delete_sem(sem), 0);
}

int main(void)
{
    kernel_memory_is_refused();
    refused_transfers_and_their_status_word();
    bad_calls_leave_nothing_behind();
    overflowing_release_is_refused();
    return harness_finish();
}
