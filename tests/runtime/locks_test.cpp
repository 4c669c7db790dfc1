// The library's three sleeping locks (its internal lock code is compiled
// into this test): uncontended, a take and a give touch no semaphore; a wait
// that the kernel reports as interrupted, or that fails otherwise, is waited
// again, never counted as holding the lock; with a second thread waiting, the give releases the
// semaphore exactly once, and the waiter gets the lock only then.
#include "harness.h"
#include "test_seam.h"
#include "test_threads.h"
#include "support/locks.h"

namespace {

constexpr uint32_t number_acquire_sem = 18;
constexpr uint32_t number_release_sem = 43;
constexpr uint32_t number_find_thread = 47;

int32_t semaphore_count(sem_ident semaphore)
{
    int32_t count = -100;
    get_sem_count(semaphore, &count);
    return count;
}

// One form of lock behind the same few words, so every case runs on all
// three: its counter when free and with the main thread holding and one
// thread waiting; how to make it look held by another thread, and the
// counter step of that other thread's give.

struct LightForm {
    static constexpr const char *name = "LightLock";
    static constexpr int32_t free_count = 1, one_waiter_count = -1;
    static constexpr bool recursive = false;
    LightLock lock{"test light lock"};

    void take() { lock.lock(); }
    void give() { lock.unlock(); }
    sem_ident semaphore() const { return lock.semaphore; }
    volatile int32_t *counter() { return &lock.count; }
    void held_elsewhere() { lock.count = 0; }
    void other_holder_gives() { atomic_add(&lock.count, 1); }
};

struct CountingForm {
    static constexpr const char *name = "CountingLock";
    static constexpr int32_t free_count = 0, one_waiter_count = 2;
    static constexpr bool recursive = false;
    CountingLock lock{create_sem(0, "test counting lock"), 0};

    ~CountingForm() { delete_sem(lock.semaphore); }
    void take() { lock.lock(); }
    void give() { lock.unlock(); }
    sem_ident semaphore() const { return lock.semaphore; }
    volatile int32_t *counter() { return &lock.count; }
    void held_elsewhere() { lock.count = 1; }
    void other_holder_gives() { atomic_add(&lock.count, -1); }
};

struct RecursiveForm {
    static constexpr const char *name = "RecursiveLock";
    static constexpr int32_t free_count = 0, one_waiter_count = 2;
    static constexpr bool recursive = true;
    RecursiveLock lock;

    RecursiveForm() { lock.initialise("test recursive lock"); }
    ~RecursiveForm() { lock.destroy(); }
    void take() { lock.lock(); }
    void give() { lock.unlock(); }
    sem_ident semaphore() const { return lock.base.semaphore; }
    volatile int32_t *counter() { return &lock.base.count; }
    void held_elsewhere()
    {
        lock.base.count = 1;
        lock.owner = 0x7FFFFFFE;  // no thread of this team
        lock.depth = 1;
    }
    void other_holder_gives() { atomic_add(&lock.base.count, -1); }
};

template <typename Form> void made_free(Form &form)
{
    CHECK(form.semaphore() >= 0);
    CHECK_EQ(semaphore_count(form.semaphore()), 0);
    CHECK_EQ(*form.counter(), Form::free_count);
}

// Uncontended: LightLock and CountingLock make no kernel call at all. The
// recursive lock must know who calls, and the caller's thread id has no
// source but the kernel: it makes find_thread calls and no other.
template <typename Form> void uncontended_stays_out_of_the_kernel(Form &form)
{
    seam_reset();
    form.take();
    form.give();
    form.take();
    if (Form::recursive) {
        form.take();
        form.give();
    }
    form.give();
    if (Form::recursive)
        CHECK_EQ(seam_count(-1), seam_count(number_find_thread));
    else
        CHECK_EQ(seam_count(-1), 0);
    CHECK_EQ(*form.counter(), Form::free_count);
    seam_reset();
}

// Another thread holds the lock; the taker counts itself in and waits; the
// holder gives (one unit on the semaphore), but the taker's first wait is
// reported interrupted. The taker must wait again and take that unit, not
// return from the interrupted wait as the holder. Single-threaded: the
// holder's unit is put on the semaphore before the take and its counter
// step made after it.
template <typename Form> void interrupted_wait_is_waited_again(Form &form)
{
    form.held_elsewhere();
    release_sem(form.semaphore());
    seam_reset();
    seam_fail(number_acquire_sem, ERR_INTERRUPTED, 1);
    form.take();
    CHECK_EQ(seam_count(number_acquire_sem), 2);
    CHECK_EQ(semaphore_count(form.semaphore()), 0);
    form.other_holder_gives();
    seam_reset();
    form.give();
    CHECK_EQ(seam_count(number_release_sem), 0);
    CHECK_EQ(*form.counter(), Form::free_count);
}

// The same when the wait fails for another reason (a deleted semaphore
// answers this way): that is not the lock either. The taker tries again
// and takes the holder's unit only then.
template <typename Form> void failed_wait_is_not_the_lock(Form &form)
{
    form.held_elsewhere();
    release_sem(form.semaphore());
    seam_reset();
    seam_fail(number_acquire_sem, ERR_BAD_SEM_ID, 1);
    form.take();
    CHECK_EQ(seam_count(number_acquire_sem), 2);
    CHECK_EQ(semaphore_count(form.semaphore()), 0);
    form.other_holder_gives();
    seam_reset();
    form.give();
    CHECK_EQ(*form.counter(), Form::free_count);
}

// ----- a second thread waiting -----

template <typename Form> struct Waiter {
    Form *form;
    volatile int32_t holding;
    volatile thread_ident owner_seen;  // the recursive lock's owner, seen inside
};

template <typename Form> int32_t wait_for_the_lock(void *argument)
{
    auto *waiter = (Waiter<Form> *)argument;
    waiter->form->take();
    waiter->holding = 1;
    if constexpr (Form::recursive) waiter->owner_seen = waiter->form->lock.owner;
    waiter->form->give();
    return 0;
}

// The recursive lock is held twice, so its first give must keep it.
template <typename Form> void give_to_a_waiter_releases_once(Form &form)
{
    Waiter<Form> waiter{&form, 0, 0};
    form.take();
    if (Form::recursive) form.take();
    seam_reset();
    thread_ident thread = start_thread(wait_for_the_lock<Form>, &waiter);
    CHECK(thread >= 0);
    if (thread < 0) return;
    CHECK(wait_for_word(form.counter(), Form::one_waiter_count));
    snooze(20000);
    CHECK_EQ(waiter.holding, 0);
    if (Form::recursive) {
        form.give();
        snooze(20000);
        CHECK_EQ(waiter.holding, 0);
        CHECK_EQ(seam_count(number_release_sem), 0);
    }
    form.give();
    CHECK_EQ(join_thread(thread), 0);
    CHECK_EQ(waiter.holding, 1);
    if (Form::recursive) CHECK_EQ(waiter.owner_seen, thread);
    CHECK_EQ(seam_count(number_release_sem), 1);
    CHECK_EQ(seam_count(number_acquire_sem), 1);
    CHECK_EQ(*form.counter(), Form::free_count);
    CHECK_EQ(semaphore_count(form.semaphore()), 0);
    seam_reset();
}

template <typename Form> void check_form()
{
    harness_group(Form::name);
    sem_ident semaphore;
    {
        Form form;
        semaphore = form.semaphore();
        made_free(form);
        uncontended_stays_out_of_the_kernel(form);
        interrupted_wait_is_waited_again(form);
        failed_wait_is_not_the_lock(form);
        give_to_a_waiter_releases_once(form);
    }
    int32_t count;
    CHECK_EQ(get_sem_count(semaphore, &count), ERR_BAD_SEM_ID);  // the end deletes it
}

}  // namespace

int main()
{
    check_form<LightForm>();
    check_form<CountingForm>();
    check_form<RecursiveForm>();
    return harness_finish();
}
