/* General utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <stddef.h>

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
/* rand returns values from 0 through 32767. */
#define RAND_MAX 0x7FFF
/* The C locale's multibyte encoding is one byte per character. */
#define MB_CUR_MAX 1

/* div and ldiv truncate toward zero and keep quot * denominator + rem == numerator, so div(7, -2)
   gives quot -3 and rem 1. */
typedef struct { int quot; int rem; } div_t;
typedef struct { long quot; long rem; } ldiv_t;

#ifdef __cplusplus
extern "C" {
#endif

/* exit runs the atexit handlers and flushes streams before ending the process; _exit ends it at
   once. */
void exit(int status) __attribute__((noreturn));
void _exit(int status) __attribute__((noreturn));
void abort(void) __attribute__((noreturn));
int atexit(void (*handler)(void));

void *malloc(size_t size);
void free(void *address);
void *calloc(size_t count, size_t size);
void *realloc(void *address, size_t size);

/* compare returns a negative, zero or positive value as its first argument sorts before, with or
   after the second; bsearch needs the array sorted by that same order and returns null when no
   element matches. */
void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));
void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *));

int rand(void);
void srand(unsigned int seed);
long random(void);
void srandom(unsigned int seed);
char *initstate(unsigned int seed, char *state, size_t size);
char *setstate(char *state);

double strtod(const char *__restrict s, char **__restrict end);
double atof(const char *s);
/* Base 0 reads the prefix: "0x1F" gives 31, "017" gives 15 and "17" gives 17; end receives the
   first unread character. */
long strtol(const char *__restrict s, char **__restrict end, int base);
unsigned long strtoul(const char *__restrict s, char **__restrict end, int base);
long long strtoll(const char *__restrict s, char **__restrict end, int base);
unsigned long long strtoull(const char *__restrict s, char **__restrict end, int base);
int atoi(const char *s);
long atol(const char *s);

int abs(int value);
long labs(long value);
div_t div(int numerator, int denominator);
ldiv_t ldiv(long numerator, long denominator);

int mblen(const char *s, size_t n);
int mbtowc(wchar_t *__restrict pwc, const char *__restrict s, size_t n);
int wctomb(char *s, wchar_t wc);
size_t mbstowcs(wchar_t *__restrict dst, const char *__restrict src, size_t n);
size_t wcstombs(char *__restrict dst, const wchar_t *__restrict src, size_t n);

/* The environment. */
extern char **environ;
char *getenv(const char *name);
int system(const char *command);
int putenv(char *text);

/* Overwrites the end of a template with the calling thread's identifier. */
char *mktemp(char *name_template);

#ifdef __cplusplus
}
#endif

#endif
