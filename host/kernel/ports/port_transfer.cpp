// Messages through ports: writing blocks while the port is full, reading
// while it is empty, both with the semaphore calls' time-outs and with the
// kernel's one interruptible wait, parked on the port's wake words so that
// a writer or reader of another team wakes them.
//
// A writer reserves its place (counted against the capacity) and the cells
// for its bytes under the machine's lock, copies its bytes in without the
// lock, then appends the message. A reader takes the first message off the
// queue under the lock and copies it out without the lock. So a fault on a
// caller's bad buffer never happens with the lock held, and messages of one
// writer arrive in the order it wrote them.
#include "ports/port_table.h"
#include "core/support.h"
#include "threads/waiting.h"
#include <native.h>
#include <status.h>

namespace ports {
namespace {

using kernel::Thread;

enum class Side { reader, writer };

// With the lock held: the caller is about to wait on the port.
void note_waiter(Port &port, Side side) {
    (side == Side::reader ? port.readers_waiting : port.writers_waiting)++;
}

// Waits until the port holds a message (reader) or has room (writer), or
// is gone, then withdraws the note_waiter() the caller made. 0, or why the
// wait ended.
int32_t wait_on(Port &port, int32_t id, Side side, int64_t deadline) {
    int32_t status = ERR_WOULD_BLOCK;  // without a thread of the kernel's to park
    if (Thread *self = kernel::current()) {
        volatile int32_t *word = side == Side::reader ? &port.readable : &port.writable;
        auto ready = [&port, id, side] {
            if (__atomic_load_n(&port.id, __ATOMIC_SEQ_CST) != id) return true;
            if (side == Side::reader) return __atomic_load_n(&port.queued, __ATOMIC_SEQ_CST) > 0;
            return __atomic_load_n(&port.reserved, __ATOMIC_SEQ_CST) < port.capacity;
        };
        self->blocked_in = kernel::blocked_waiting;
        status = kernel::wait_for_shared(*self, ready, word, deadline, kernel::ends_on_signal);
        self->blocked_in = kernel::blocked_nowhere;
    }
    MachineLock lock;
    if (find(id) == &port) (side == Side::reader ? port.readers_waiting : port.writers_waiting)--;
    return status;
}

bool gives_up_at_once(uint32_t flags, int64_t timeout) { return (flags & relative_timeout) && timeout <= 0; }

// The deadline of a call's waits, read from the clock when the call first
// has to wait: a call that finds its message or its room at once never
// asks the time.
class LazyDeadline {
public:
    LazyDeadline(uint32_t flags, int64_t timeout) : flags_(flags), timeout_(timeout) {}
    int64_t value() {
        if (!known_) {
            value_ = deadline_of(flags_, timeout_);
            known_ = true;
        }
        return value_;
    }
private:
    uint32_t flags_;
    int64_t timeout_;
    int64_t value_ = 0;
    bool known_ = false;
};

// With the lock held: puts a filled message at the end of the queue;
// whether readers sleep that must be woken.
bool link(Port &port, uint32_t number) {
    message(number).next = 0;
    if (port.last) message(port.last).next = number; else port.first = number;
    port.last = number;
    port.queued++;
    port.total_written++;
    return port.readers_waiting > 0;
}

// What a writer brings: its bytes are either in the kernel already (a
// small message, copied onto the kernel's stack), or still the caller's.
struct Outgoing {
    int32_t code;
    uint32_t size;
    const void *kernel_bytes;  // null: copied in after the reservation
};

// Reserves a message for the outgoing bytes, waiting for room. A message
// whose bytes are the kernel's is filled and queued at once (`queued`).
// The message's number, or a status code.
int32_t reserve(int32_t id, const Outgoing &outgoing, uint32_t flags, int64_t timeout, uint32_t &number,
                bool &queued) {
    LazyDeadline deadline(flags, timeout);
    for (;;) {
        Port *port;
        bool wake_readers = false;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->reserved < port->capacity) {
                number = allocate_message();
                uint32_t cells = outgoing.size ? allocate_cells(outgoing.size) : 0;
                if (!number || (outgoing.size && !cells)) {
                    if (number) free_message(number);
                    return ERR_NO_MEMORY;
                }
                Message &reserved = message(number);
                reserved.code = outgoing.code;
                reserved.size = outgoing.size;
                reserved.first_cell = cells;
                port->reserved++;
                queued = outgoing.kernel_bytes != nullptr;
                if (queued) {
                    copy_into_cells(cells, outgoing.kernel_bytes, outgoing.size);
                    wake_readers = link(*port, number);
                }
            } else if (gives_up_at_once(flags, timeout)) {
                return ERR_WOULD_BLOCK;
            } else {
                note_waiter(*port, Side::writer);
                port = nullptr;
            }
        }
        if (number) {
            if (wake_readers) kernel::shared_wake(&port->readable);
            return 0;
        }
        int32_t status = wait_on(machine().ports[(id - 1) % max_ports], id, Side::writer, deadline.value());
        if (status < 0) return status;
    }
}

// Appends a message filled outside the lock; the port may have gone
// meanwhile.
int32_t append(int32_t id, uint32_t number) {
    Port *port;
    bool wake_readers;
    {
        MachineLock lock;
        port = find(id);
        if (!port) {
            free_message(number);
            return ERR_BAD_PORT_ID;
        }
        wake_readers = link(*port, number);
    }
    if (wake_readers) kernel::shared_wake(&port->readable);
    return 0;
}

// A message taken off a queue: small ones are copied into `bytes` (the
// kernel's stack) and freed under the lock; larger ones stay in their
// cells for the caller to copy out and discard.
struct Incoming {
    Message message;
    uint32_t number;  // 0: the bytes are in `bytes`
    uint8_t *bytes;
    uint32_t capacity;
};

// Takes the first message off the queue, waiting for one; 0 or a status
// code.
int32_t take_first(int32_t id, uint32_t flags, int64_t timeout, Incoming &incoming) {
    LazyDeadline deadline(flags, timeout);
    for (;;) {
        Port *port;
        bool taken = false, wake_writers = false;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->queued > 0) {
                uint32_t number = port->first;
                port->first = message(number).next;
                if (!port->first) port->last = 0;
                port->queued--;
                port->reserved--;
                taken = true;
                wake_writers = port->writers_waiting > 0;
                incoming.message = message(number);
                incoming.number = number;
                if (incoming.message.size <= incoming.capacity) {
                    copy_out_of_cells(incoming.message.first_cell, incoming.bytes, incoming.message.size);
                    free_message(number);
                    incoming.number = 0;
                }
            } else if (gives_up_at_once(flags, timeout)) {
                return ERR_WOULD_BLOCK;
            } else {
                note_waiter(*port, Side::reader);
            }
        }
        if (taken) {
            if (wake_writers) kernel::shared_wake(&port->writable);
            return 0;
        }
        int32_t status = wait_on(*port, id, Side::reader, deadline.value());
        if (status < 0) return status;
    }
}

void discard(uint32_t number) {
    MachineLock lock;
    free_message(number);
}

// Messages up to this size pass through the kernel's stack, so that each
// call takes the machine's lock once.
constexpr uint32_t small_message = 1024;

}  // namespace
}  // namespace ports

using namespace ports;

namespace {

[[gnu::always_inline]] inline int32_t write_message(int32_t id, int32_t code, const void *buffer, uint32_t size,
                                                    uint32_t flags, int64_t timeout) {
    if (size > PORT_MAX_MESSAGE_SIZE || (size && !buffer)) return ERR_BAD_VALUE;
    uint8_t bounce[small_message];
    Outgoing outgoing{code, size, nullptr};
    if (size <= small_message) {
        memcpy(bounce, buffer, size);
        outgoing.kernel_bytes = bounce;
    }
    uint32_t number = 0;
    bool queued = false;
    int32_t status = reserve(id, outgoing, flags, timeout, number, queued);
    if (status < 0 || queued) return status;
    copy_into_cells(message(number).first_cell, buffer, size);
    return append(id, number);
}

// The message's whole size; at most `size` bytes of it are copied.
[[gnu::always_inline]] inline int32_t read_message(int32_t id, int32_t *code, void *buffer, uint32_t size,
                                                   uint32_t flags, int64_t timeout) {
    if (size && !buffer) return ERR_BAD_VALUE;
    uint8_t bounce[small_message];
    Incoming incoming{{}, 0, bounce, sizeof bounce};
    int32_t status = take_first(id, flags, timeout, incoming);
    if (status < 0) return status;
    const Message &taken = incoming.message;
    uint32_t length = taken.size < size ? taken.size : size;
    if (incoming.number) {
        copy_out_of_cells(taken.first_cell, buffer, length);
        discard(incoming.number);
    } else {
        memcpy(buffer, bounce, length);
    }
    if (code) *code = taken.code;
    return (int32_t)taken.size;
}

}  // namespace

extern "C" {

int32_t kcall_write_port_etc(int32_t id, int32_t code, const void *buffer, uint32_t size, uint32_t flags,
                             int64_t timeout) {
    return write_message(id, code, buffer, size, flags, timeout);
}

int32_t kcall_write_port(int32_t id, int32_t code, const void *buffer, uint32_t size) {
    return write_message(id, code, buffer, size, 0, 0);
}

int32_t kcall_read_port_etc(int32_t id, int32_t *code, void *buffer, uint32_t size, uint32_t flags,
                            int64_t timeout) {
    return read_message(id, code, buffer, size, flags, timeout);
}

int32_t kcall_read_port(int32_t id, int32_t *code, void *buffer, uint32_t size) {
    return read_message(id, code, buffer, size, 0, 0);
}

// The size of the next message, waiting for one.
int32_t kcall_port_buffer_size_etc(int32_t id, uint32_t flags, int64_t timeout) {
    LazyDeadline deadline(flags, timeout);
    for (;;) {
        Port *port;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->queued > 0) return (int32_t)message(port->first).size;
            if (gives_up_at_once(flags, timeout)) return ERR_WOULD_BLOCK;
            note_waiter(*port, Side::reader);
        }
        int32_t status = wait_on(*port, id, Side::reader, deadline.value());
        if (status < 0) return status;
    }
}

int32_t kcall_port_buffer_size(int32_t id) { return kcall_port_buffer_size_etc(id, 0, 0); }

int32_t kcall_port_count(int32_t id) {
    MachineLock lock;
    Port *port = find(id);
    return port ? port->queued : ERR_BAD_PORT_ID;
}

}  // extern "C"
