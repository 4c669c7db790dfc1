/*
 * Counts passing and failing checks and writes every message straight to standard output with
 * write, through a small formatter of its own. harness_group sets the label under which each later
 * failure is printed. The check functions add to the two counters and report failures.
 * harness_finish prints the totals and turns them into main's exit status, so it comes last.
 */
#include "harness.h"
#include <stdarg.h>
#include <unistd.h>

static int passed, failed;
/* Failures reported before the first harness_group call show an empty label, "[]". */
static const char *group = "";

static size_t text_length(const char *text)
{
    size_t length = 0;
    while (text[length])
        length++;
    return length;
}

static void put(const char *text, size_t length)
{
    write(STDOUT_FILENO, text, length);
}

static void put_text(const char *text)
{
    /* A null string prints as "(null)" instead of being read. */
    if (!text)
        text = "(null)";
    put(text, text_length(text));
}

static void put_number(unsigned long long value, unsigned base, int negative)
{
    /* 24 places cover the 20 decimal digits of the largest 64-bit value. */
    char digits[24];
    int count = 0;
    do {
        /* Digits are stored lowest first and written back in reverse below; 255 in base 16 stores
           'f','f' and prints "ff". */
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    if (negative)
        put("-", 1);
    while (count)
        put(&digits[--count], 1);
}

static void put_signed(long long value)
{
    /* Negating in unsigned arithmetic keeps the most negative long long exact: its magnitude,
       9223372036854775808, fits unsigned but not signed. */
    put_number(value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value, 10, value < 0);
}

void harness_print(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    for (; *format; format++) {
        if (*format != '%') {
            put(format, 1);
            continue;
        }
        format++;
        /* Only the full %lld is recognized; a lone l falls to the last branch and prints itself. */
        if (*format == 'l' && format[1] == 'l' && format[2] == 'd') {
            put_signed(va_arg(arguments, long long));
            format += 2;
        } else if (*format == 'd') {
            put_signed(va_arg(arguments, int));
        } else if (*format == 'u') {
            put_number(va_arg(arguments, unsigned), 10, 0);
        } else if (*format == 'x') {
            put_number(va_arg(arguments, unsigned), 16, 0);
        } else if (*format == 's') {
            put_text(va_arg(arguments, const char *));
        } else if (*format == 'c') {
            char c = (char)va_arg(arguments, int);
            put(&c, 1);
        } else {
            /* Any other character after % is printed as it is and takes no argument, so %% prints
               one %. */
            put(format, 1);
        }
    }
    va_end(arguments);
}

void harness_group(const char *name)
{
    group = name;
}

static void report_failure(const char *text, const char *file, int line)
{
    harness_print("FAILED [%s] %s:%d: %s\n", group, file, line, text);
}

void harness_check(int ok, const char *text, const char *file, int line)
{
    if (ok) {
        passed++;
        return;
    }
    failed++;
    report_failure(text, file, line);
}

void harness_check_equal(long long actual, long long expected, const char *text, const char *file, int line)
{
    harness_check(actual == expected, text, file, line);
    /* The hex form shows only the low 32 bits, through the unsigned cast. */
    if (actual != expected)
        harness_print("    got %lld (0x%x), expected %lld (0x%x)\n", actual, (unsigned)actual, expected,
                      (unsigned)expected);
}

static int same_text(const char *a, const char *b)
{
    /* Null matches only null. */
    if (!a || !b)
        return a == b;
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

void harness_check_text(const char *actual, const char *expected, const char *text, const char *file, int line)
{
    int ok = same_text(actual, expected);
    harness_check(ok, text, file, line);
    if (!ok)
        harness_print("    got \"%s\", expected \"%s\"\n", actual, expected);
}

void harness_fill(void *buffer, int value, size_t length)
{
    unsigned char *bytes = buffer;
    for (size_t i = 0; i < length; i++)
        bytes[i] = (unsigned char)value;
}

int harness_untouched(const void *buffer, size_t length)
{
    const unsigned char *bytes = buffer;
    /* Compares against HARNESS_CANARY, not against the value harness_fill was given, so fills must
       use that value. */
    for (size_t i = 0; i < length; i++)
        if (bytes[i] != HARNESS_CANARY)
            return 0;
    return 1;
}

int harness_finish(void)
{
    harness_print("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
