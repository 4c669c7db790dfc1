/* A bad address handed to a native call is answered with "Bad address", and
 * the kernel goes on working: the locks the call held are given back, also
 * when the call faulted on the address while holding them. */
#include "harness.h"
#include <native.h>

#define BAD_POINTER ((void *)16)

/* An address in the program's range that is never mapped (the guard page
 * below the main thread's stack): the gate lets it through, and the call
 * faults on it while it holds the kernel's semaphore table. */
static void *unmapped_page(void)
{
    uint32_t stacks[4];
    _kget_thread_stacks_(find_thread(NULL), stacks);
    return (void *)(stacks[2] - 4096);
}

int main(void)
{
    harness_group("records and counts");
    sem_ident sem = create_sem(1, "checked");
    CHECK_EQ(_get_sem_info(sem, BAD_POINTER, sizeof(sem_info)), ERR_BAD_ADDRESS);
    CHECK_EQ(get_sem_count(sem, BAD_POINTER), ERR_BAD_ADDRESS);
    int32_t cookie = 0;
    CHECK_EQ(_get_next_image_info(0, &cookie, BAD_POINTER, sizeof(image_info)), ERR_BAD_ADDRESS);
    CHECK_EQ(_kget_thread_stacks_(find_thread(NULL), BAD_POINTER), ERR_BAD_ADDRESS);
    CHECK_EQ(_get_thread_info(find_thread(NULL), BAD_POINTER, sizeof(thread_info)), ERR_BAD_ADDRESS);

    harness_group("unmapped pages");
    CHECK_EQ(get_sem_count(sem, unmapped_page()), ERR_BAD_ADDRESS);
    CHECK_EQ(_get_sem_info(sem, unmapped_page(), sizeof(sem_info)), ERR_BAD_ADDRESS);

    harness_group("names");
    CHECK_EQ(create_sem(1, BAD_POINTER), ERR_BAD_ADDRESS);
    CHECK_EQ(find_thread(BAD_POINTER), ERR_BAD_ADDRESS);
    CHECK_EQ(find_area(BAD_POINTER), ERR_BAD_ADDRESS);

    harness_group("the kernel goes on");
    int32_t count = -1;
    CHECK_EQ(get_sem_count(sem, &count), 0);
    CHECK_EQ(count, 1);
    CHECK_EQ(acquire_sem(sem), 0);
    CHECK_EQ(release_sem(sem), 0);
    sem_info info;
    CHECK_EQ(_get_sem_info(sem, &info, sizeof info), 0);
    CHECK_TEXT(info.name, "checked");
    thread_info thread;
    CHECK_EQ(_get_thread_info(find_thread(NULL), &thread, sizeof thread), 0);
    cookie = 0;
    image_info image;
    CHECK_EQ(_get_next_image_info(0, &cookie, &image, sizeof image), 0);
    CHECK(find_area("main thread stack") > 0);
    CHECK_EQ(delete_sem(sem), 0);
    return harness_finish();
}
