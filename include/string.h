/* Byte strings and memory blocks. */
#ifndef _STRING_H
#define _STRING_H

#include <stddef.h>
#include <strings.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copying and concatenation. */
void *memcpy(void *__restrict dst, const void *__restrict src, size_t n);
/* Copies correctly when the blocks overlap, whereas memcpy's restrict pointers rule overlap out. */
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
char *strcpy(char *__restrict dst, const char *__restrict src);
/* Returns the address of the NUL written into dst, so successive calls append without rescanning. */
char *stpcpy(char *__restrict dst, const char *__restrict src);
/* Pads dst with NUL to n bytes and adds no terminator when src is n or longer: strncpy(d, "abc",
   2) leaves "ab" unterminated. */
char *strncpy(char *__restrict dst, const char *__restrict src, size_t n);
char *strcat(char *__restrict dst, const char *__restrict src);
char *strncat(char *__restrict dst, const char *__restrict src, size_t n);
char *strdup(const char *s);
size_t strxfrm(char *__restrict dst, const char *__restrict src, size_t n);

/* Comparison. */
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
int strcoll(const char *a, const char *b);
int memcmp(const void *a, const void *b, size_t n);

/* Searching. */
size_t strlen(const char *s);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
void *memchr(const void *s, int c, size_t n);
void *__memrchr(const void *s, int c, size_t n);
char *strstr(const char *s, const char *sub);
char *strpbrk(const char *s, const char *set);
size_t strspn(const char *s, const char *set);
/* strspn counts the leading characters that are in set and strcspn those that are not:
   strspn("12ab", "0123456789") is 2. */
size_t strcspn(const char *s, const char *set);
/* Keeps its position between calls; pass null as s to continue through the same string. */
char *strtok(char *__restrict s, const char *__restrict delims);

/* Messages of status codes. */
char *strerror(int code);
char *strsignal(int signal);

#ifdef __cplusplus
}
#endif

#endif
