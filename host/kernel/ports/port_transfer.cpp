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

// Waits until the port holds a message (reader) or has room (writer), or
// is gone. 0, or why the wait ended.
int32_t wait_on(Port &port, int32_t id, Side side, int64_t deadline) {
    Thread *self = kernel::current();
    if (!self) return ERR_WOULD_BLOCK;  // no thread of the kernel's to park
    volatile int32_t *word = side == Side::reader ? &port.readable : &port.writable;
    auto ready = [&port, id, side] {
        if (__atomic_load_n(&port.id, __ATOMIC_SEQ_CST) != id) return true;
        if (side == Side::reader) return __atomic_load_n(&port.queued, __ATOMIC_SEQ_CST) > 0;
        return __atomic_load_n(&port.reserved, __ATOMIC_SEQ_CST) < port.capacity;
    };
    self->blocked_in = kernel::blocked_waiting;
    int32_t status = kernel::wait_for_shared(*self, ready, word, deadline, kernel::ends_on_signal);
    self->blocked_in = kernel::blocked_nowhere;
    return status;
}

bool gives_up_at_once(uint32_t flags, int64_t timeout) { return (flags & relative_timeout) && timeout <= 0; }

// A reserved message for `size` bytes, or a status code.
int32_t reserve(int32_t id, uint32_t size, uint32_t flags, int64_t timeout, uint32_t &number) {
    int64_t deadline = deadline_of(flags, timeout);
    for (;;) {
        Port *port;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->reserved < port->capacity) {
                number = allocate_message();
                uint32_t cells = size ? allocate_cells(size) : 0;
                if (!number || (size && !cells)) {
                    if (number) free_message(number);
                    return ERR_NO_MEMORY;
                }
                message(number).size = size;
                message(number).first_cell = cells;
                port->reserved++;
                return 0;
            }
            if (gives_up_at_once(flags, timeout)) return ERR_WOULD_BLOCK;
        }
        int32_t status = wait_on(*port, id, Side::writer, deadline);
        if (status < 0) return status;
    }
}

// Appends a filled message; the port may have gone meanwhile.
int32_t append(int32_t id, uint32_t number) {
    Port *port;
    {
        MachineLock lock;
        port = find(id);
        if (!port) {
            free_message(number);
            return ERR_BAD_PORT_ID;
        }
        message(number).next = 0;
        if (port->last) message(port->last).next = number; else port->first = number;
        port->last = number;
        port->queued++;
        port->total_written++;
    }
    kernel::shared_wake(&port->readable);
    return 0;
}

// Takes the first message off the queue; its number, or a status code.
int32_t take_first(int32_t id, uint32_t flags, int64_t timeout, uint32_t &number) {
    int64_t deadline = deadline_of(flags, timeout);
    for (;;) {
        Port *port;
        bool taken = false;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->queued > 0) {
                number = port->first;
                port->first = message(number).next;
                if (!port->first) port->last = 0;
                port->queued--;
                port->reserved--;
                taken = true;
            } else if (gives_up_at_once(flags, timeout)) {
                return ERR_WOULD_BLOCK;
            }
        }
        if (taken) {
            kernel::shared_wake(&port->writable);
            return 0;
        }
        int32_t status = wait_on(*port, id, Side::reader, deadline);
        if (status < 0) return status;
    }
}

void discard(uint32_t number) {
    MachineLock lock;
    free_message(number);
}

}  // namespace
}  // namespace ports

using namespace ports;

extern "C" {

int32_t kcall_write_port_etc(int32_t id, int32_t code, const void *buffer, uint32_t size, uint32_t flags,
                             int64_t timeout) {
    if (size > PORT_MAX_MESSAGE_SIZE || (size && !buffer)) return ERR_BAD_VALUE;
    uint32_t number = 0;
    int32_t status = reserve(id, size, flags, timeout, number);
    if (status < 0) return status;
    message(number).code = code;
    copy_into_cells(message(number).first_cell, buffer, size);
    return append(id, number);
}

int32_t kcall_write_port(int32_t id, int32_t code, const void *buffer, uint32_t size) {
    return kcall_write_port_etc(id, code, buffer, size, 0, 0);
}

// The message's whole size; at most `size` bytes of it are copied.
int32_t kcall_read_port_etc(int32_t id, int32_t *code, void *buffer, uint32_t size, uint32_t flags,
                            int64_t timeout) {
    if (size && !buffer) return ERR_BAD_VALUE;
    uint32_t number = 0;
    int32_t status = take_first(id, flags, timeout, number);
    if (status < 0) return status;
    Message taken = message(number);
    copy_out_of_cells(taken.first_cell, buffer, taken.size < size ? taken.size : size);
    discard(number);
    if (code) *code = taken.code;
    return (int32_t)taken.size;
}

int32_t kcall_read_port(int32_t id, int32_t *code, void *buffer, uint32_t size) {
    return kcall_read_port_etc(id, code, buffer, size, 0, 0);
}

// The size of the next message, waiting for one.
int32_t kcall_port_buffer_size_etc(int32_t id, uint32_t flags, int64_t timeout) {
    int64_t deadline = deadline_of(flags, timeout);
    for (;;) {
        Port *port;
        {
            MachineLock lock;
            port = find(id);
            if (!port) return ERR_BAD_PORT_ID;
            if (port->queued > 0) return (int32_t)message(port->first).size;
            if (gives_up_at_once(flags, timeout)) return ERR_WOULD_BLOCK;
        }
        int32_t status = wait_on(*port, id, Side::reader, deadline);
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
