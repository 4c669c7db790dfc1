// Data passing between the threads of a team: each thread holds at most
// one message (a code and up to PORT_MAX_MESSAGE_SIZE bytes) sent to it.
// send_data copies the message into the kernel and returns; if the
// receiver already holds one, the sender waits until that one is taken.
// receive_data waits for a message, hands back its sender and at most the
// caller's buffer of its bytes, and returns its code; has_data says
// whether a thread holds one. Both waits are the kernel's one wait.
#include "attributes/host_attributes.h"
#include "core/support.h"
#include "threads/thread_table.h"
#include "threads/waiting.h"
#include <native.h>
#include <status.h>

namespace {

using kernel::Thread;

struct Mailbox {
    int32_t receiver;          // the thread it belongs to (slots are reused)
    volatile int32_t full;
    int32_t sender;
    int32_t code;
    attributes::Buffer bytes;
    int32_t senders_waiting;
};

Mailbox mailboxes[kernel::max_threads];
KERNEL_MUTEX(mailboxes_lock);

// A sender waiting for a receiver that may end rechecks this often.
constexpr int64_t recheck_microseconds = 100 * 1000;

int slot_of(const Thread &thread) { return (int)(&thread - &kernel::thread_at(0)); }

// With mailboxes_lock held: the receiver's mailbox, emptied of what a
// former thread of its slot left.
Mailbox &mailbox_of(const Thread &receiver) {
    Mailbox &mailbox = mailboxes[slot_of(receiver)];
    if (mailbox.receiver != receiver.id) {
        mailbox.receiver = receiver.id;
        mailbox.full = 0;
        mailbox.senders_waiting = 0;
    }
    return mailbox;
}

// The receiver's record, or null when no running thread of the team has
// the id.
Thread *receiver_of(int32_t id) {
    kernel::MutexHolder holder(kernel::threads_lock);
    Thread *thread = kernel::find_thread_record(id);
    return thread && thread->life != kernel::finished ? thread : nullptr;
}

bool receiver_gone(Thread &receiver, int32_t id) {
    return receiver.id != id || __atomic_load_n((volatile int32_t *)&receiver.life, __ATOMIC_ACQUIRE) == kernel::finished;
}

}  // namespace

extern "C" {

int32_t kcall_send_data(int32_t id, int32_t code, const void *buffer, uint32_t size) {
    if (size > PORT_MAX_MESSAGE_SIZE || (size && !buffer)) return ERR_BAD_VALUE;
    Thread *receiver = receiver_of(id);
    if (!receiver) return ERR_BAD_THREAD_ID;
    // The bytes are the kernel's before any mailbox is touched.
    attributes::ScopedBuffer copy;
    if (size && !copy.append(buffer, size)) return ERR_NO_MEMORY;
    Thread *self = kernel::current();
    int32_t sender = self ? self->id : kernel::current_thread();
    for (;;) {
        {
            kernel::MutexHolder holder(mailboxes_lock);
            if (receiver_gone(*receiver, id)) return ERR_BAD_THREAD_ID;
            Mailbox &mailbox = mailbox_of(*receiver);
            if (!mailbox.full) {
                mailbox.bytes.swap(copy);
                mailbox.sender = sender;
                mailbox.code = code;
                __atomic_store_n(&mailbox.full, 1, __ATOMIC_RELEASE);
                break;
            }
            if (!self) return ERR_WOULD_BLOCK;
            mailbox.senders_waiting++;
        }
        Mailbox &mailbox = mailboxes[slot_of(*receiver)];
        self->blocked_in = kernel::blocked_waiting;
        int32_t status = kernel::wait_for(
            *self, [&mailbox, receiver, id] { return !mailbox.full || receiver_gone(*receiver, id); },
            kernel::deadline_after(recheck_microseconds), kernel::ends_on_signal);
        self->blocked_in = kernel::blocked_nowhere;
        {
            kernel::MutexHolder holder(mailboxes_lock);
            if (mailbox.receiver == id) mailbox.senders_waiting--;
        }
        if (status < 0 && status != ERR_TIMED_OUT) return status;
    }
    kernel::wake(*receiver);
    return 0;
}

int32_t kcall_receive_data(int32_t *sender, void *buffer, uint32_t size) {
    if (size && !buffer) return ERR_BAD_VALUE;
    Thread *self = kernel::current();
    if (!self) return ERR_GENERAL;
    Mailbox *mailbox;
    {
        kernel::MutexHolder holder(mailboxes_lock);
        mailbox = &mailbox_of(*self);
    }
    self->blocked_in = kernel::blocked_receiving;
    int32_t status = kernel::wait_for(
        *self, [mailbox] { return __atomic_load_n(&mailbox->full, __ATOMIC_ACQUIRE) != 0; }, kernel::forever,
        kernel::ends_on_signal);
    self->blocked_in = kernel::blocked_nowhere;
    if (status < 0) return status;
    attributes::ScopedBuffer bytes;
    int32_t from, code;
    bool wake_senders;
    {
        kernel::MutexHolder holder(mailboxes_lock);
        bytes.swap(mailbox->bytes);
        mailbox->bytes.set_length(0);
        from = mailbox->sender;
        code = mailbox->code;
        __atomic_store_n(&mailbox->full, 0, __ATOMIC_RELEASE);
        wake_senders = mailbox->senders_waiting > 0;
    }
    if (wake_senders) {
        // Waiting senders look again; the first to find the box empty fills it.
        kernel::MutexHolder holder(kernel::threads_lock);
        for (int slot = 0; slot < kernel::max_threads; slot++) {
            Thread &thread = kernel::thread_at(slot);
            if (thread.life == kernel::running && &thread != self) kernel::wake(thread);
        }
    }
    uint32_t length = (uint32_t)bytes.length();
    if (length) memcpy(buffer, bytes.data(), length < size ? length : size);
    if (sender) *sender = from;
    return code;
}

// 1 when the thread holds a message, 0 when not.
int32_t kcall_has_data(int32_t id) {
    Thread *thread = receiver_of(id);
    if (!thread) return ERR_BAD_THREAD_ID;
    kernel::MutexHolder holder(mailboxes_lock);
    return mailbox_of(*thread).full ? 1 : 0;
}

}  // extern "C"
