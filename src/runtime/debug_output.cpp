// Debug output and the way into the kernel debugger: the debug printers, the
// flag that silences them, and the failure paths of assertions.
#include "kernel/syscalls.h"
#include "support/locks.h"
#include "stdio/printf/format_bounded.h"
#include <native.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" {
unsigned char _rtDebugFlag = 1;
}

namespace {

constexpr int line_buffer_size = 256;

// The one debug-output semaphore, made on first use. Two threads may both
// make one; the first to publish it wins and the other deletes its own.
volatile int32_t debug_semaphore;

sem_ident debug_output_semaphore() {
    sem_ident semaphore = __atomic_load_n(&debug_semaphore, __ATOMIC_ACQUIRE);
    if (semaphore > 0) return semaphore;
    sem_ident made = create_sem(1, "sdfsdsgd");
    if (made < 0) return made;
    int32_t expected = 0;
    if (__atomic_compare_exchange_n(&debug_semaphore, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return made;
    delete_sem(made);
    return expected;
}

// The thread holding the debug-output semaphore, -1 when none. Output can
// lead back here on the same thread: a write that fails inside _debugPrintf
// sets errno, and a thread whose errno word is not in its data block hears
// about that through _sPrintf. The holder then prints without waiting on
// the semaphore it holds itself. Only the holder ever finds its own id here.
volatile thread_ident debug_output_holder = -1;

class DebugOutputHolder {
public:
    DebugOutputHolder() {
        thread_ident caller = find_thread(nullptr);
        if (debug_output_holder == caller) return;
        semaphore_ = debug_output_semaphore();
        if (semaphore_ > 0) {
            acquire_uninterrupted(semaphore_);
            debug_output_holder = caller;
        }
    }
    ~DebugOutputHolder() {
        if (semaphore_ > 0) {
            debug_output_holder = -1;
            release_sem(semaphore_);
        }
    }
    DebugOutputHolder(const DebugOutputHolder &) = delete;
    DebugOutputHolder &operator=(const DebugOutputHolder &) = delete;
private:
    sem_ident semaphore_ = 0;
};

FILE *debug_stream() { return stdout; }

size_t printed_length(const char *text) { return text ? strlen(text) : sizeof "(null)" - 1; }

}  // namespace

extern "C" {

void debugger(const char *message) { _kdebugger_(message); }

// Longer output is cut to the 256-byte buffer.
int _sPrintf(const char *format, ...) {
    if (!_rtDebugFlag) return 0;
    DebugOutputHolder holder;
    char buffer[line_buffer_size];
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    _kdprintf_(buffer);
    return length;
}

int _debugPrintf(const char *format, ...) {
    if (!_rtDebugFlag) return 0;
    DebugOutputHolder holder;
    va_list arguments;
    va_start(arguments, format);
    int result = vfprintf(debug_stream(), format, arguments);
    va_end(arguments);
    return result;
}

int _xdebugPrintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = vfprintf(debug_stream(), format, arguments);
    va_end(arguments);
    return result;
}

bool _debugFlag(void) { return _rtDebugFlag != 0; }

bool _setDebugFlag(bool on) {
    bool previous = _rtDebugFlag != 0;
    _rtDebugFlag = on ? 1 : 0;
    return previous;
}

void __assertion_failed(const char *expression, const char *file, int line) {
    char text[4096];
    format_bounded(text, sizeof text, "Assertion (%s) failed in \"%s\" on line %d\n", expression, file, line);
    fprintf(stderr, "%s", text);
    debugger(text);
}

// When the text's buffer cannot be had, a cut version on the stack goes to
// the debugger instead. A missing file name or message is printed as the
// formatter prints a null string.
int _debuggerAssert(const char *file, int line, const char *message) {
    static const char format[] = "Assert failed: File: %s, Line: %d. %s\n";
    size_t size = printed_length(file) + printed_length(message) + strlen(format) + 20;
    if (char *text = (char *)malloc(size)) {
        format_bounded(text, size, format, file, line, message);
        debugger(text);
        free(text);
        return 0;
    }
    char fallback[line_buffer_size];
    format_bounded(fallback, sizeof fallback, format, file, line, message);
    debugger(fallback);
    return 0;
}

}  // extern "C"
