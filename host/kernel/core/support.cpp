/*
 * Gives the freestanding kernel its own memory and string routines, formatting for its messages,
 * the futex mutex's slow paths and its reading of settings. The memory routines use i386 string
 * instructions a word at a time with a byte tail. format writes through Output, which counts every
 * character but stores only what fits, and print, print_to and fatal all go through it. Settings
 * come from the environment pointer saved by remember_environment, so setting answers null until
 * that has been called.
 */
#include "core/support.h"
#include "core/linux.h"

extern "C" {

// The string instructions move four bytes a step; under an emulator every
// step of a loop costs alike, so words beat bytes by about four.
void *memcpy(void *destination, const void *source, size_t length) {
    void *to = destination;
    const void *from = source;
    // For example, 11 bytes move as two words and then three single bytes.
    size_t words = length / 4, rest = length % 4;
    asm volatile("rep movsl" : "+D"(to), "+S"(from), "+c"(words) : : "memory");
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(rest) : : "memory");
    return destination;
}

void *memmove(void *destination, const void *source, size_t length) {
    auto *to = (unsigned char *)destination;
    auto *from = (const unsigned char *)source;
    // A forward copy is correct unless the destination begins inside the source. Only that case
    // needs the backward byte loop, so later bytes are written before the earlier bytes that
    // overlap them are read.
    if (to <= from || to >= from + length) return memcpy(destination, source, length);
    while (length--) to[length] = from[length];
    return destination;
}

void *memset(void *destination, int value, size_t length) {
    void *to = destination;
    uint32_t byte = (unsigned char)value;
    // Repeats the byte in all four lanes of a word, so 0xAB becomes 0xABABABAB.
    uint32_t word = byte * 0x01010101u;
    size_t words = length / 4, rest = length % 4;
    asm volatile("rep stosl" : "+D"(to), "+c"(words) : "a"(word) : "memory");
    asm volatile("rep stosb" : "+D"(to), "+c"(rest) : "a"(word) : "memory");
    return destination;
}

int memcmp(const void *a, const void *b, size_t length) {
    auto *left = (const unsigned char *)a;
    auto *right = (const unsigned char *)b;
    size_t i = 0;
    // Words are compared only to find where the first difference lies. The sign of the result
    // comes from the byte loop, which restarts at the differing word.
    for (; i + 4 <= length; i += 4) {
        uint32_t x, y;
        __builtin_memcpy(&x, left + i, 4);
        __builtin_memcpy(&y, right + i, 4);
        if (x != y) break;
    }
    for (; i < length; i++)
        if (left[i] != right[i]) return left[i] - right[i];
    return 0;
}

size_t strlen(const char *text) {
    // Byte by byte up to a word boundary, then a word at a time: a word
    // read never crosses into the next page.
    const char *at = text;
    while ((uintptr_t)at % 4) {
        if (!*at) return (size_t)(at - text);
        at++;
    }
    for (;;) {
        uint32_t word;
        __builtin_memcpy(&word, at, 4);
        // Sets a high bit when some byte of the word is zero, so the loop stops at the word
        // holding the terminator and the byte loop then finds its exact place.
        if ((word - 0x01010101u) & ~word & 0x80808080u) break;
        at += 4;
    }
    while (*at) at++;
    return (size_t)(at - text);
}

}  // extern "C"

namespace kernel {

int compare_strings(const char *a, const char *b) {
    while (*a && *a == *b) { a++; b++; }
    // Compares as unsigned bytes, so characters above 0x7f sort after ASCII ones.
    return (unsigned char)*a - (unsigned char)*b;
}

bool starts_with(const char *text, const char *prefix) {
    while (*prefix)
        if (*text++ != *prefix++) return false;
    return true;
}

void copy_string(char *destination, const char *source, size_t capacity) {
    if (capacity == 0) return;
    size_t i = 0;
    // A capacity of 1 writes only the terminator.
    for (; i + 1 < capacity && source[i]; i++) destination[i] = source[i];
    destination[i] = 0;
}

namespace {

struct Output {
    char *buffer;
    size_t capacity;
    size_t length = 0;
    void put(char c) {
        // Characters past capacity - 1 are dropped but still counted. This keeps the last byte
        // free for the terminator and lets format return the full length a larger buffer would
        // need.
        if (length + 1 < capacity) buffer[length] = c;
        length++;
    }
    void put_text(const char *text) { while (*text) put(*text++); }
    void put_number(uint32_t value, unsigned base, bool negative) {
        char digits[12];
        int count = 0;
        // Digits come out least significant first and are then emitted in reverse order. A do loop
        // is used so that zero still prints as "0".
        do { digits[count++] = "0123456789abcdef"[value % base]; value /= base; } while (value);
        if (negative) put('-');
        while (count) put(digits[--count]);
    }
};

}  // namespace

int format(char *buffer, size_t capacity, const char *pattern, va_list arguments) {
    Output out{buffer, capacity};
    for (; *pattern; pattern++) {
        if (*pattern != '%') { out.put(*pattern); continue; }
        switch (*++pattern) {
        case 's': { const char *text = va_arg(arguments, const char *); out.put_text(text ? text : "(null)"); break; }
        // Negating as unsigned also covers INT32_MIN, which has no positive int32_t.
        case 'd': { int32_t v = va_arg(arguments, int32_t); out.put_number(v < 0 ? 0u - (uint32_t)v : (uint32_t)v, 10, v < 0); break; }
        case 'u': out.put_number(va_arg(arguments, uint32_t), 10, false); break;
        case 'x': out.put_number(va_arg(arguments, uint32_t), 16, false); break;
        case 'p': out.put_text("0x"); out.put_number(va_arg(arguments, uint32_t), 16, false); break;
        case 'c': out.put((char)va_arg(arguments, int)); break;
        case '%': out.put('%'); break;
        // A pattern ending in a lone '%' steps back, so the outer loop sees the terminator and
        // stops.
        case 0: pattern--; break;
        default: out.put('%'); out.put(*pattern); break;
        }
    }
    // The terminator goes right after the text, or onto the last byte when the text was cut.
    if (capacity) buffer[out.length < capacity ? out.length : capacity - 1] = 0;
    return (int)out.length;
}

namespace {

void print_arguments(int fd, const char *pattern, va_list arguments) {
    char buffer[512];
    int length = format(buffer, sizeof buffer, pattern, arguments);
    // format returns the untruncated length, so it is clamped to what was actually stored before
    // writing.
    if (length > (int)sizeof buffer - 1) length = sizeof buffer - 1;
    host::write(fd, buffer, length);
}

}  // namespace

void print(int fd, const char *pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    print_arguments(fd, pattern, arguments);
    va_end(arguments);
}

int print_to(char *buffer, size_t capacity, const char *pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    int length = format(buffer, capacity, pattern, arguments);
    va_end(arguments);
    return length;
}

void fatal(const char *pattern, ...) {
    host::write(2, "tessera kernel: ", 16);
    va_list arguments;
    va_start(arguments, pattern);
    print_arguments(2, pattern, arguments);
    va_end(arguments);
    host::write(2, "\n", 1);
    host::exit_group(127);
}

void Mutex::wait_for_holder() {
    while (__atomic_exchange_n(&state_, 2, __ATOMIC_ACQUIRE) != 0) host::futex_wait_on(&state_, 2, nullptr);
}

void Mutex::wake_waiter() { host::futex_wake_up(&state_, 1); }

void Mutex::release_if_held_within(uint32_t low, uint32_t high) {
    uint32_t frame = holder_frame_;
    // The frame recorded by lock() decides the matter. A mutex that is free has frame 0 and is
    // skipped unless 0 lies in the range.
    if (frame >= low && frame < high) unlock();
}

// The linker provides these bounds for the kernel_mutexes section, where KERNEL_MUTEX places every
// such mutex.
extern "C" Mutex __start_kernel_mutexes[], __stop_kernel_mutexes[];

void release_mutexes_held_within(uint32_t low, uint32_t high) {
    for (Mutex *mutex = __start_kernel_mutexes; mutex < __stop_kernel_mutexes; mutex++)
        mutex->release_if_held_within(low, high);
}

void reset_mutexes_after_fork() {
    for (Mutex *mutex = __start_kernel_mutexes; mutex < __stop_kernel_mutexes; mutex++) mutex->reset_after_fork();
}

static char **kernel_environment;

void remember_environment(char **environment) { kernel_environment = environment; }

const char *setting(const char *name) {
    if (!kernel_environment) return nullptr;
    size_t length = strlen(name);
    for (char **entry = kernel_environment; *entry; entry++)
        if (starts_with(*entry, name) && (*entry)[length] == '=') return *entry + length + 1;
    return nullptr;
}

}  // namespace kernel
