/* Wide characters of the C locale, the system's only locale.
 *
 * wchar_t is 16-bit. The multibyte encoding is one byte per character with
 * no shift state, the same as mbtowc and wctomb: a byte is widened as a
 * signed value (80-FF become FF80-FFFF) and a wide character turns back into
 * its low byte. The restartable conversions below follow that rule; their
 * state record exists because callers pass one, and it never changes. */
#ifndef _WCHAR_H
#define _WCHAR_H

#include <stddef.h>

typedef __WINT_TYPE__ wint_t;

/* The conversion state: always the initial state. */
typedef struct {
    int __unused;
} mbstate_t;

#define WEOF ((wint_t)-1)
#define WCHAR_MIN __WCHAR_MIN__
#define WCHAR_MAX __WCHAR_MAX__

#ifdef __cplusplus
extern "C" {
#endif

wint_t btowc(int byte);
int wctob(wint_t wide);
int mbsinit(const mbstate_t *state);
size_t mbrlen(const char *__restrict bytes, size_t limit, mbstate_t *__restrict state);
size_t mbrtowc(wchar_t *__restrict wide, const char *__restrict bytes, size_t limit,
               mbstate_t *__restrict state);
size_t wcrtomb(char *__restrict bytes, wchar_t wide, mbstate_t *__restrict state);
size_t wcslen(const wchar_t *text);
int wcscmp(const wchar_t *a, const wchar_t *b);
int wcscoll(const wchar_t *a, const wchar_t *b);

#ifdef __cplusplus
}
#endif

#endif
