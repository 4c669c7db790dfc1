/* Streams: the stream record, buffering, opening and positioning,
 * character, line and block transfers, and formatted output. */
#ifndef _STDIO_H
#define _STDIO_H

#include <stddef.h>

#define EOF (-1)
#define BUFSIZ 4096

/* Buffering modes of setvbuf (the record's buffering byte). */
#define _IONBF 0
#define _IOLBF 1
#define _IOFBF 2

/* Streams in the stream table, the three standard streams included. */
#define FOPEN_MAX 35

/* Positioning: where an offset counts from (also in <unistd.h>). */
#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

/* The longest path name the system opens, with its NUL. */
#define FILENAME_MAX 1024
/* The room tmpnam needs in a caller's buffer, and the number of distinct
 * names it can make. */
#define L_tmpnam 512
#define TMP_MAX 2147483647

#ifdef __cplusplus
extern "C" {
#endif

/* The stream record: 80 bytes, a binary interface. Compiled programs read
 * and write buf_next and buf_left directly (the inline paths below) and name
 * the standard streams by the first three records of _files. */
typedef struct _FILE {
    int descriptor;                  /*  0 the descriptor the callbacks use */
    unsigned char create_rule;       /*  4 0 must exist, 1 create, 2 create or truncate */
    unsigned char access;            /*  5 bit 0 read, bit 1 write, bit 2 append */
    unsigned char buffering;         /*  6 _IONBF, _IOLBF, _IOFBF */
    unsigned char stream_kind;       /*  7 0 free, 1 file, 2 console, 3 string, 4 closed at exit */
    unsigned char is_binary;         /*  8 */
    unsigned char direction;         /*  9 0 neutral, 1 writing, 2 reading, 3/4 one/two pushed back */
    unsigned char owns_buffer;       /* 10 the library allocated buf_base */
    unsigned char at_eof;            /* 11 */
    unsigned char has_error;         /* 12 */
    unsigned char spare_byte;        /* 13 the buffer of a stream without one */
    unsigned char reserved_14;       /* 14 */
    unsigned char pushed_back[2];    /* 15 first pushed-back byte, 16 the second */
    unsigned char reserved_17[3];    /* 17 */
    long long file_offset;           /* 20 the descriptor's position as the stream knows it */
    unsigned char *buf_base;         /* 28 */
    unsigned int buf_capacity;       /* 32 */
    unsigned char *buf_next;         /* 36 next byte to hand out or to fill */
    int buf_left;                    /* 40 what the inline paths may still take or put */
    unsigned int align_mask;         /* 44 511 for a file stream on a 512-multiple buffer */
    int stashed_left;                /* 48 buf_left while pushed-back bytes are read */
    long long window_offset;         /* 52 file position of the byte at buf_base */
    int (*seek_fn)(int descriptor, long long *offset, int whence, unsigned int cookie);      /* 60 */
    int (*read_fn)(int descriptor, void *buffer, unsigned int *count, unsigned int cookie); /* 64 */
    int (*write_fn)(int descriptor, const void *buffer, unsigned int *count,
                    unsigned int cookie);                                                 /* 68 */
    int (*close_fn)(int descriptor);                                                      /* 72 */
    unsigned int cookie;             /* 76 always 0 */
} FILE;

#ifdef __cplusplus
#define _STDIO_ASSERT(condition) static_assert(condition, #condition)
#else
#define _STDIO_ASSERT(condition) _Static_assert(condition, #condition)
#endif
_STDIO_ASSERT(sizeof(FILE) == 80);
_STDIO_ASSERT(offsetof(FILE, create_rule) == 4);
_STDIO_ASSERT(offsetof(FILE, direction) == 9);
_STDIO_ASSERT(offsetof(FILE, spare_byte) == 13);
_STDIO_ASSERT(offsetof(FILE, pushed_back) == 15);
_STDIO_ASSERT(offsetof(FILE, file_offset) == 20);
_STDIO_ASSERT(offsetof(FILE, buf_base) == 28);
_STDIO_ASSERT(offsetof(FILE, buf_capacity) == 32);
_STDIO_ASSERT(offsetof(FILE, buf_next) == 36);
_STDIO_ASSERT(offsetof(FILE, buf_left) == 40);
_STDIO_ASSERT(offsetof(FILE, align_mask) == 44);
_STDIO_ASSERT(offsetof(FILE, stashed_left) == 48);
_STDIO_ASSERT(offsetof(FILE, window_offset) == 52);
_STDIO_ASSERT(offsetof(FILE, seek_fn) == 60);
_STDIO_ASSERT(offsetof(FILE, read_fn) == 64);
_STDIO_ASSERT(offsetof(FILE, write_fn) == 68);
_STDIO_ASSERT(offsetof(FILE, close_fn) == 72);
_STDIO_ASSERT(offsetof(FILE, cookie) == 76);
#undef _STDIO_ASSERT

/* A position in a file: a signed 64-bit byte offset. */
typedef long long fpos_t;

extern FILE _files[FOPEN_MAX];
#define stdin (&_files[0])
#define stdout (&_files[1])
#define stderr (&_files[2])

/* Buffering, flushing and closing. */
void perror(const char *prefix);
int fflush(FILE *stream);
int fclose(FILE *stream);
int setvbuf(FILE *stream, char *buffer, int mode, size_t size);
void setbuf(FILE *stream, char *buffer);
int setbuffer(FILE *stream, char *buffer, size_t size);
int setlinebuf(FILE *stream);
void clearerr(FILE *stream);
int feof(FILE *stream);
int ferror(FILE *stream);
int fileno(FILE *stream);

/* Opening, positioning and removing. */
FILE *fopen(const char *name, const char *mode);
FILE *freopen(const char *name, const char *mode, FILE *stream);
FILE *fdopen(int descriptor, const char *mode);
FILE *popen(const char *command, const char *mode);
int pclose(FILE *stream);
FILE *__handle_open(int descriptor, const char *mode);
FILE *__handle_reopen(int descriptor, const char *mode, FILE *stream);
long long _ftell(FILE *stream);
long ftell(FILE *stream);
int _fseek(FILE *stream, long long offset, int whence);
int fseek(FILE *stream, long offset, int whence);
int fgetpos(FILE *stream, fpos_t *position);
int fsetpos(FILE *stream, const fpos_t *position);
void rewind(FILE *stream);
int remove(const char *name);
int rename(const char *existing, const char *name);
char *tmpnam(char *buffer);
FILE *tmpfile(void);
/* "/tmp/", the prefix and two numbers, in memory from malloc. */
char *tempnam(const char *directory, const char *prefix);

/* The controlling terminal's name and the user's name, into a caller's
 * buffer of L_ctermid or L_cuserid bytes (or a shared one when null). */
#define L_ctermid 16
#define L_cuserid 32
char *ctermid(char *buffer);
char *cuserid(char *buffer);

/* Character, line and block transfers. */
int __get_char(FILE *stream);
int __put_char(int c, FILE *stream);
int fgetc(FILE *stream);
int getc(FILE *stream);
int getchar(void);
int fputc(int c, FILE *stream);
int putc(int c, FILE *stream);
int putchar(int c);
char *fgets(char *s, int n, FILE *stream);
char *gets(char *s);
int fputs(const char *s, FILE *stream);
int puts(const char *s);
int ungetc(int c, FILE *stream);
size_t fread(void *p, size_t size, size_t count, FILE *stream);
size_t fwrite(const void *p, size_t size, size_t count, FILE *stream);

/* Formatted output. */
int vfprintf(FILE *stream, const char *format, __builtin_va_list args);
int fprintf(FILE *stream, const char *format, ...);
int printf(const char *format, ...);
int vprintf(const char *format, __builtin_va_list args);
int vsprintf(char *s, const char *format, __builtin_va_list args);
int sprintf(char *s, const char *format, ...);
/* Bounded formatted output into memory: at most size - 1 characters and a
 * terminating NUL when size is not 0; the result is the length the whole
 * text has, so a result of size or more means it was cut. */
int snprintf(char *s, size_t size, const char *format, ...);
int vsnprintf(char *s, size_t size, const char *format, __builtin_va_list args);

/* Formatted input. */
int fscanf(FILE *stream, const char *format, ...);
int scanf(const char *format, ...);
int sscanf(const char *s, const char *format, ...);

/* The inline character paths: while the stream is reading (for a read) or
 * writing (for a write) and its window has room, one claim on buf_left and
 * one step of buf_next, no call; the exported slow path otherwise. Both
 * steps are atomic, so threads that race on one stream never take more
 * bytes than the window holds: a claim counts only when buf_left was
 * positive, and each counted claim moves buf_next by exactly one. The
 * exported calls hold a lock of the stream; these paths do not, so bytes
 * that several threads put or get this way may interleave. */
static __inline__ int __stdio_get_inline(FILE *__stream)
{
    if (__stream->direction == 2 && __atomic_fetch_sub(&__stream->buf_left, 1, __ATOMIC_ACQUIRE) > 0)
        return *__atomic_fetch_add(&__stream->buf_next, 1, __ATOMIC_RELAXED);
    return __get_char(__stream);
}

static __inline__ int __stdio_put_inline(int __c, FILE *__stream)
{
    if (__stream->direction == 1 && __atomic_fetch_sub(&__stream->buf_left, 1, __ATOMIC_ACQUIRE) > 0)
        return *__atomic_fetch_add(&__stream->buf_next, 1, __ATOMIC_RELAXED) = (unsigned char)__c;
    return __put_char(__c, __stream);
}

#define getc(stream) __stdio_get_inline(stream)
#define fgetc(stream) __stdio_get_inline(stream)
#define getchar() __stdio_get_inline(stdin)
#define putc(c, stream) __stdio_put_inline((c), (stream))
#define fputc(c, stream) __stdio_put_inline((c), (stream))
#define putchar(c) __stdio_put_inline((c), stdout)

#ifdef __cplusplus
}
#endif

#endif
