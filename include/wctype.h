/* Wide-character classes and case of the C locale.
 *
 * Wide characters 0-FF have the classes and case of the same byte in the
 * character tables of <ctype.h> (so 80-FF have none); every other wide
 * character, and WEOF, belongs to no class and has no case. Blank is the
 * space and the tab. Each predicate returns non-zero for a member. */
#ifndef _WCTYPE_H
#define _WCTYPE_H

#include <wchar.h>

/* A class named by wctype: 0 names none. */
typedef unsigned int wctype_t;

#ifdef __cplusplus
extern "C" {
#endif

int iswalnum(wint_t wide);
int iswalpha(wint_t wide);
int iswblank(wint_t wide);
int iswcntrl(wint_t wide);
int iswdigit(wint_t wide);
int iswgraph(wint_t wide);
int iswlower(wint_t wide);
int iswprint(wint_t wide);
int iswpunct(wint_t wide);
int iswspace(wint_t wide);
int iswupper(wint_t wide);
int iswxdigit(wint_t wide);
wint_t towlower(wint_t wide);
wint_t towupper(wint_t wide);
wctype_t wctype(const char *name);
int iswctype(wint_t wide, wctype_t kind);

#ifdef __cplusplus
}
#endif

#endif
