/* Character classes and case of the C locale, the system's only locale.
 *
 * The three tables are exported constant data of 256 bytes each, indexed by
 * the unsigned character value; their layout and contents are a binary
 * interface, so the macros below may classify inline. Each predicate keeps
 * the low 8 bits of its argument as the index and returns the class byte
 * ANDed with its mask: non-zero (not necessarily 1) for a member, 0
 * otherwise. EOF (-1) indexes entry 0xFF, which has no class. */
#ifndef _CTYPE_H
#define _CTYPE_H

/* The class bits of __ctype_map. */
#define _CTYPE_CONTROL 0x01       /* control character that is not white space */
#define _CTYPE_SPACE_CONTROL 0x02 /* tab, line feed, vertical tab, form feed, carriage return */
#define _CTYPE_BLANK 0x04         /* the space character */
#define _CTYPE_PUNCT 0x08
#define _CTYPE_DIGIT 0x10
#define _CTYPE_XDIGIT 0x20
#define _CTYPE_LOWER 0x40
#define _CTYPE_UPPER 0x80

/* The masks of the predicates. */
#define _CTYPE_ALPHA_MASK (_CTYPE_LOWER | _CTYPE_UPPER)
#define _CTYPE_ALNUM_MASK (_CTYPE_ALPHA_MASK | _CTYPE_DIGIT)
#define _CTYPE_GRAPH_MASK (_CTYPE_ALNUM_MASK | _CTYPE_PUNCT)
#define _CTYPE_PRINT_MASK (_CTYPE_GRAPH_MASK | _CTYPE_BLANK)
#define _CTYPE_CNTRL_MASK (_CTYPE_CONTROL | _CTYPE_SPACE_CONTROL)
#define _CTYPE_SPACE_MASK (_CTYPE_SPACE_CONTROL | _CTYPE_BLANK)

#ifdef __cplusplus
extern "C" {
#endif

extern const unsigned char __ctype_map[256];
extern const unsigned char __lower_map[256];
extern const unsigned char __upper_map[256];

int isalnum(int c);
int isalpha(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);

/* Inline forms. (isalpha)(c) still calls the exported function. */
#define __ctype_class(c, mask) ((int)(__ctype_map[(unsigned char)(c)] & (mask)))
#define isalnum(c) __ctype_class((c), _CTYPE_ALNUM_MASK)
#define isalpha(c) __ctype_class((c), _CTYPE_ALPHA_MASK)
#define iscntrl(c) __ctype_class((c), _CTYPE_CNTRL_MASK)
#define isdigit(c) __ctype_class((c), _CTYPE_DIGIT)
#define isgraph(c) __ctype_class((c), _CTYPE_GRAPH_MASK)
#define islower(c) __ctype_class((c), _CTYPE_LOWER)
#define isprint(c) __ctype_class((c), _CTYPE_PRINT_MASK)
#define ispunct(c) __ctype_class((c), _CTYPE_PUNCT)
#define isspace(c) __ctype_class((c), _CTYPE_SPACE_MASK)
#define isupper(c) __ctype_class((c), _CTYPE_UPPER)
#define isxdigit(c) __ctype_class((c), _CTYPE_XDIGIT)

/* EOF stays EOF; every other value is reduced to its low byte and mapped.
 * Functions rather than macros so that the argument is evaluated once. */
static __inline__ int __ctype_tolower(int c)
{
    return c == -1 ? -1 : __lower_map[c & 0xFF];
}

static __inline__ int __ctype_toupper(int c)
{
    return c == -1 ? -1 : __upper_map[c & 0xFF];
}

#define tolower(c) __ctype_tolower(c)
#define toupper(c) __ctype_toupper(c)

#ifdef __cplusplus
}
#endif

#endif
