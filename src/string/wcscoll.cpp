// wcscoll: the C locale collates wide strings by character value, as wcscmp.
#include <wchar.h>

extern "C" int wcscoll(const wchar_t *a, const wchar_t *b) { return wcscmp(a, b); }
