// The restartable multibyte conversions of the C locale: one byte is one
// character and there is no shift state, so the state record is never read
// or written. The rules are those of mbtowc and wctomb: a byte is widened as
// a signed value, a wide character turns back into its low byte.
#include <stdio.h>
#include <wchar.h>

namespace {

wchar_t widen(char byte) { return (wchar_t)(signed char)byte; }

}  // namespace

extern "C" wint_t btowc(int byte) {
    if (byte == EOF) return WEOF;
    return widen((char)byte);
}

// The byte whose widening is this wide character; EOF for WEOF and for wide
// characters that no byte becomes (0080-FF7F).
extern "C" int wctob(wint_t wide) {
    if (wide == WEOF) return EOF;
    unsigned char byte = (unsigned char)wide;
    return (wint_t)widen((char)byte) == wide ? byte : EOF;
}

extern "C" int mbsinit(const mbstate_t *) { return 1; }

// A null text is the same as the empty text; a limit of 0 is an incomplete
// character, (size_t)-2. Otherwise one byte is one character: 0 for NUL,
// else 1.
extern "C" size_t mbrtowc(wchar_t *wide, const char *bytes, size_t limit, mbstate_t *) {
    if (bytes == nullptr) return 0;
    if (limit == 0) return (size_t)-2;
    if (wide != nullptr) *wide = widen(*bytes);
    return *bytes != 0 ? 1 : 0;
}

extern "C" size_t mbrlen(const char *bytes, size_t limit, mbstate_t *state) {
    return mbrtowc(nullptr, bytes, limit, state);
}

// Always one byte, the low byte (as wctomb). A null destination stands for
// converting a NUL into a buffer of the caller's, which takes one byte.
extern "C" size_t wcrtomb(char *bytes, wchar_t wide, mbstate_t *) {
    if (bytes == nullptr) return 1;
    *bytes = (char)wide;
    return 1;
}
