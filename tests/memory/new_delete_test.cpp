// operator new and delete: the new-handler loop with the kernel refusing
// to grow the heap, bad_alloc through the program's handler, the nothrow
// form, and blocks of zero bytes.
#include "../cxxrt/fixtures/steps.h"
#include <harness.h>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <test_seam.h>

namespace {

// Passed to seam_fail together with kNoMemory and kAlways, so that the kernel call under this
// number keeps failing until seam_reset lifts the refusal.
constexpr uint32_t kResizeArea = 8;
constexpr int32_t kNoMemory = (int32_t)0x80000000;
// Each more than the heap has held before, so that the heap must grow.
constexpr size_t kGrown = 8 << 20;
constexpr size_t kGrownMore = 32 << 20;
constexpr size_t kRefused = 64 << 20;
constexpr int32_t kAlways = 1000000;

// A handler that makes memory available: the kernel stops refusing.
int handler_calls;
// Counting calls lets each test check that operator new called the handler exactly once before its
// retry succeeded.
void handler_that_returns() {
    handler_calls++;
    seam_reset();
}

// Zeroing the whole Step first leaves every field not set here, such as object, caught and
// on_catch, at zero, and new_throws reads them back afterwards.
Step make_step(void (*function)(Step *), Step *next = nullptr) {
    Step step;
    memset(&step, 0, sizeof step);
    step.function = function;
    step.next = next;
    return step;
}

char caught_what[64];
// Copies the caught exception's message so it can be compared after the catch is over; the message
// has to fit in caught_what's 64 bytes.
void remember(CatchRecord *record, Step *) { strcpy(caught_what, __what(*(const exception *)record->value)); }

// operator new(size) under a bad_alloc catch clause; true if it threw.
bool new_throws(size_t size, void **block) {
    // The size travels in the step's object field, and after the call the same field is read back
    // as the block, but only when nothing was caught.
    Step allocating = make_step(call_operator_new);
    allocating.object = (void *)size;
    Step catching = make_step(catch_bad_alloc, &allocating);
    catching.on_catch = remember;
    // Cleared before each attempt so that a message left from an earlier throw cannot satisfy a
    // later CHECK_TEXT.
    caught_what[0] = '\0';
    catch_bad_alloc(&catching);
    *block = catching.caught ? nullptr : allocating.object;
    return catching.caught;
}

void zero_and_null() {
    harness_group("operator new(0) and operator delete(null)");
    // Two zero-byte requests must still give two distinct non-null blocks, and deleting null must
    // be harmless.
    void *first = operator new(0), *second = operator new(0);
    CHECK(first != nullptr);
    CHECK(second != nullptr);
    CHECK(first != second);
    operator delete(first);
    operator delete(second);
    operator delete(nullptr);
}

void the_handler_loop() {
    harness_group("a handler that returns makes operator new try again");
    // set_new_handler returns the handler it replaced, so the first call yields the default
    // handler, which is put back at the end.
    new_handler previous = set_new_handler(handler_that_returns);
    CHECK(previous != nullptr);  // the default handler
    handler_calls = 0;
    seam_reset();
    // From here every heap growth is refused, so the kGrown request can only succeed after the
    // handler's seam_reset; the single handler call shows that operator new tried again.
    seam_fail(kResizeArea, kNoMemory, kAlways);
    void *block = nullptr;
    CHECK(!new_throws(kGrown, &block));
    CHECK(block != nullptr);
    CHECK_EQ(handler_calls, 1);
    operator delete(block);
    CHECK(set_new_handler(previous) == handler_that_returns);
}

void bad_alloc_from_the_default_handler() {
    harness_group("memory refused: bad_alloc from the default handler, or without a handler");
    // set_new_handler(nullptr) both fetches the default handler and clears it, so the next line
    // puts the default back; the loop then tries the default handler first and no handler second.
    new_handler handlers[] = {set_new_handler(nullptr), nullptr};
    set_new_handler(handlers[0]);
    for (new_handler handler : handlers) {
        set_new_handler(handler);
        seam_reset();
        seam_fail(kResizeArea, kNoMemory, kAlways);
        void *block;
        // Neither handler resets the seam, so the kRefused request can never be met and both
        // rounds end in bad_alloc with the same message.
        CHECK(new_throws(kRefused, &block));
        CHECK_TEXT(caught_what, "Allocation Failure");
        // Reset before the next round so that the refusal does not carry into later tests.
        seam_reset();
    }
    set_new_handler(handlers[0]);
}

void the_nothrow_form() {
    harness_group("the nothrow form: null instead of bad_alloc");
    new_handler default_handler = set_new_handler(nullptr);
    new_handler handlers[] = {default_handler, nullptr};
    for (new_handler handler : handlers) {
        set_new_handler(handler);
        seam_reset();
        seam_fail(kResizeArea, kNoMemory, kAlways);
        // With the same refusal, the nothrow form must return null instead of throwing.
        CHECK(operator new(kRefused, nothrow) == nullptr);
        seam_reset();
    }
    // The handler lifts the refusal on its one call, so the nothrow request succeeds after a
    // retry.
    set_new_handler(handler_that_returns);
    handler_calls = 0;
    seam_fail(kResizeArea, kNoMemory, kAlways);
    void *block = operator new(kGrownMore, nothrow);
    CHECK(block != nullptr);
    CHECK_EQ(handler_calls, 1);
    operator delete(block);
    // The seam was reset by the handler, so this small request goes through without another
    // handler call.
    void *small = operator new(24, nothrow);
    CHECK(small != nullptr);
    operator delete(small);
    set_new_handler(default_handler);
    seam_reset();
}

}  // namespace

int main() {
    zero_and_null();
    the_handler_loop();
    bad_alloc_from_the_default_handler();
    the_nothrow_form();
    return harness_finish();
}
