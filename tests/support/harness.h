/* The test harness: grouped checks, table-driven cases with canaries, and a
 * closing line "N passed, N failed". It needs nothing of the library but
 * write and exit, so it can test everything else. */
#ifndef HARNESS_H
#define HARNESS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void harness_group(const char *name);
void harness_check(int ok, const char *text, const char *file, int line);
void harness_check_equal(long long actual, long long expected, const char *text, const char *file, int line);
void harness_check_text(const char *actual, const char *expected, const char *text, const char *file, int line);
/* Prints the closing line; the result is main's: 0 when nothing failed. */
int harness_finish(void);
/* Messages: %s %d %u %x %lld %c. */
void harness_print(const char *format, ...);

/* Canaries: fill bytes around a buffer and check them afterwards. */
#define HARNESS_CANARY 0xA5
void harness_fill(void *buffer, int value, size_t length);
int harness_untouched(const void *buffer, size_t length);

#ifdef __cplusplus
}
#endif

#define CHECK(condition) harness_check(!!(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) \
    harness_check_equal((long long)(actual), (long long)(expected), #actual " == " #expected, __FILE__, __LINE__)
#define CHECK_TEXT(actual, expected) \
    harness_check_text((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
#define COUNT_OF(array) (sizeof(array) / sizeof((array)[0]))

#endif
