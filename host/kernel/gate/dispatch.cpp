// The dispatch table of the gate, the trace hook every call passes through,
// and the test seam.
#include "gate.h"
#include "gate/seam.h"
#include "core/support.h"
#include "gate/gate_frame.h"
#include "gate/user_memory.h"
#include "threads/waiting.h"
#include <status.h>

extern "C" {

// Calls a hosted system has no use for answer "Function not implemented"
// in EDX:EAX, so both 32- and 64-bit callers see a negative code.
int64_t kcall_unimplemented() { return ERR_POSIX_NOSYS; }

// Each call's handler, or 0 where the kernel defines none, with the number
// of argument words it takes (gate/handlers.S).
struct CallHandler {
    uint32_t number;
    const void *address;
    uint32_t words;
};
extern const CallHandler call_handlers[], call_handlers_end[];

int32_t kcall_seam(int32_t operation, uint32_t a, uint32_t b, uint32_t c);

// What the gate's entry (gate/entry.S) reads by call number: the handler,
// and where it starts copying the caller's argument words for it. The
// copy takes 0, 4 or 8 words, the least that holds the call's, so that the
// handler's stack stays aligned as the caller's was.
const void *call_table[CALL_COUNT];
const void *call_copies[CALL_COUNT];
extern const char gate_copy0[], gate_copy4[], gate_copy8[];

// The seam costs nothing until a test uses it: the first seam operation (or
// the TESSERA_SEAM_FAIL setting) turns counting, tracing and forced failures
// on; until then the gate's entry does not look at them.
volatile uint8_t seam_in_use;

}  // extern "C"

namespace {

struct ForcedFailure {
    int32_t code;
    int32_t remaining;    // 0: until reset
    bool active;
    int32_t let_through;  // calls that still pass before the failures begin
};

ForcedFailure forced[CALL_COUNT];
uint32_t call_counts[CALL_COUNT];
uint32_t total_calls;
SeamTraceEntry trace[SEAM_TRACE_DEPTH];
uint32_t trace_next;

// Where a transfer call keeps its status word, as an argument index.
int status_word_argument(uint32_t number) {
    switch (number) {
    case 2: case 3: return 3;        // _kread_, _kwrite_
    case 137: case 138: return 5;    // _kread_pos_, _kwrite_pos_ (64-bit position)
    default: return -1;
    }
}

void record(uint32_t number, const uint32_t *arguments) {
    __atomic_add_fetch(&call_counts[number], 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&total_calls, 1, __ATOMIC_RELAXED);
    uint32_t slot = __atomic_fetch_add(&trace_next, 1, __ATOMIC_RELAXED) % SEAM_TRACE_DEPTH;
    trace[slot].number = number;
    for (int i = 0; i < SEAM_TRACE_ARGUMENTS; i++) trace[slot].arguments[i] = arguments[i];
}

bool take_forced_failure(uint32_t number, GateFrame &frame) {
    ForcedFailure &failure = forced[number];
    if (!failure.active) return false;
    if (failure.let_through > 0) {
        failure.let_through--;
        return false;
    }
    if (failure.remaining > 0 && --failure.remaining == 0) failure.active = false;
    int status_index = status_word_argument(number);
    if (status_index >= 0) {
        auto *status = (int32_t *)frame.arguments[status_index];
        if (status) *status = failure.code;
        answer(frame, 0);
    } else {
        answer(frame, failure.code);
    }
    return true;
}

int32_t copy_trace(SeamTraceEntry *entries, uint32_t capacity) {
    uint32_t end = trace_next;
    uint32_t available = end < (uint32_t)SEAM_TRACE_DEPTH ? end : (uint32_t)SEAM_TRACE_DEPTH;
    uint32_t count = available < capacity ? available : capacity;
    for (uint32_t i = 0; i < count; i++) entries[i] = trace[(end - count + i) % SEAM_TRACE_DEPTH];
    return (int32_t)count;
}

}  // namespace

// The gate's entry where its own path does not do (gate/entry.S): the
// caller's record is not in the region map, or the seam is in use. Marks the
// caller as inside the kernel, then answers the call itself when a test
// forces a failure or an argument is refused. Non-zero: answered.
extern "C" int gate_enter(GateFrame *frame, uint32_t number) {
    kernel::Thread *self = kernel::current();
    frame->thread = self;
    if (self) kernel::enter_kernel(*self);
    if (seam_in_use && number != SEAM_CALL) {
        record(number, frame->arguments);
        if (take_forced_failure(number, *frame)) return 1;
    }
    kernel::CallChecker checker = call_checks.of[number];
    return checker && checker(frame);
}

// The gate's exit when the thread's attention word is set: what is pending
// is carried out before it returns to program code. The thread is already
// marked as outside the kernel.
extern "C" void gate_serve_pending(kernel::Thread *thread) { kernel::serve_pending(*thread); }

extern "C" int32_t kcall_seam(int32_t operation, uint32_t a, uint32_t b, uint32_t c) {
    seam_in_use = 1;
    switch (operation) {
    case SEAM_FAIL:
        if (a >= CALL_COUNT) return ERR_BAD_VALUE;
        forced[a] = {(int32_t)b, (int32_t)c, true, 0};
        return 0;
    case SEAM_RESET:
        for (auto &failure : forced) failure.active = false;
        for (auto &count : call_counts) count = 0;
        total_calls = 0;
        trace_next = 0;
        return 0;
    case SEAM_TRACE:
        return copy_trace((SeamTraceEntry *)a, b);
    case SEAM_COUNT:
        if (a == 0xFFFFFFFFu) return (int32_t)total_calls;
        return a < CALL_COUNT ? (int32_t)call_counts[a] : (int32_t)ERR_BAD_VALUE;
    default:
        return ERR_BAD_VALUE;
    }
}

namespace {

// Reads a signed decimal number; advances the text past it.
bool read_number(const char *&text, int32_t &value) {
    bool negative = *text == '-';
    if (negative) text++;
    if (*text < '0' || *text > '9') return false;
    int64_t magnitude = 0;
    while (*text >= '0' && *text <= '9') magnitude = magnitude * 10 + (*text++ - '0');
    value = (int32_t)(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

// The TESSERA_SEAM_FAIL setting arms one forced failure before any image
// runs, so that tests can reach the failures of start-up:
// "number:code[:times[:let_through]]".
void arm_failure_from_setting() {
    const char *text = kernel::setting("TESSERA_SEAM_FAIL");
    if (!text) return;
    int32_t fields[4] = {0, 0, 0, 0};
    int count = 0;
    while (count < 4 && read_number(text, fields[count])) {
        count++;
        if (*text != ':') break;
        text++;
    }
    if (count < 2 || fields[0] < 0 || fields[0] >= CALL_COUNT) kernel::fatal("TESSERA_SEAM_FAIL is not number:code[:times[:let_through]]");
    forced[fields[0]] = {fields[1], fields[2], true, fields[3]};
    seam_in_use = 1;
}

namespace {

const void *copy_for(uint32_t words) {
    if (words == 0) return gate_copy0;
    return words <= 4 ? gate_copy4 : gate_copy8;
}

}  // namespace

void fill_call_table() {
    for (uint32_t number = 0; number < CALL_COUNT; number++) {
        call_table[number] = (const void *)kcall_unimplemented;
        call_copies[number] = gate_copy0;
    }
    for (const CallHandler *handler = call_handlers; handler != call_handlers_end; handler++) {
        if (!handler->address) continue;
        call_table[handler->number] = handler->address;
        call_copies[handler->number] = copy_for(handler->words);
    }
    call_table[SEAM_CALL] = (const void *)kcall_seam;
    call_copies[SEAM_CALL] = copy_for(4);
}
