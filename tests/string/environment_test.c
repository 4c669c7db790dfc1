/* The environment: the lookup rule over a fixture array, the private copy
 * that the first change takes (the program's array stays untouched), in-place
 * replacement and appending, and changes that fail for want of memory
 * leaving the environment exactly as it was. */
#include "harness.h"
#include "test_seam.h"
#include <malloc.h>
#include <status.h>
#include <stdlib.h>
#include <string.h>

static int variable_count(void)
{
    int count = 0;
    while (environ[count])
        count++;
    return count;
}

static void lookup(void)
{
    static char *fixture[] = {"PATH=/bin", "=empty", "A=1", "A=2", "AB=x", "B", NULL};
    static const struct {
        const char *name;
        const char *value; /* null: not found */
    } cases[] = {
        {"PATH", "/bin"}, {"PAT", NULL},  {"PATH=", NULL}, {"", "empty"}, {"A", "1"},
        {"AB", "x"},      {"B", NULL},    {"C", NULL},     {"PATH/", NULL},
    };
    harness_group("getenv");
    environ = fixture;
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        const char *value = getenv(cases[i].name);
        if (cases[i].value)
            CHECK_TEXT(value ? value : "(null)", cases[i].value);
        else
            CHECK(value == NULL);
    }
    /* The value lies inside the entry itself. */
    CHECK(getenv("PATH") == fixture[0] + 5);
    environ = NULL;
    CHECK(getenv("PATH") == NULL);
}

static void changes(void)
{
    static char *fixture[] = {"HOME=/h", "A=1", "A=2", NULL};
    harness_group("putenv");
    environ = fixture;

    /* No "=": refused before anything is copied. */
    CHECK_EQ(putenv("NOEQUALS"), -1);
    CHECK(environ == fixture);

    /* The first change copies the array; the program's array and texts stay
     * as they were. The texts here are string constants: putenv never
     * writes into the caller's text. */
    CHECK_EQ(putenv("A=3"), 0);
    CHECK(environ != fixture);
    CHECK_TEXT(fixture[1], "A=1");
    CHECK_EQ(variable_count(), 3);
    CHECK_TEXT(getenv("A"), "3");
    CHECK_TEXT(environ[1], "A=3");
    CHECK_TEXT(environ[2], "A=2");
    CHECK(environ[0] != fixture[0]);

    /* A new name goes last; the count grows by one. */
    CHECK_EQ(putenv("NEW=v"), 0);
    CHECK_EQ(variable_count(), 4);
    CHECK_TEXT(environ[3], "NEW=v");
    CHECK(environ[4] == NULL);

    /* The environment keeps a copy of the caller's text. */
    char text[] = "C=1";
    CHECK_EQ(putenv(text), 0);
    text[2] = '9';
    CHECK_TEXT(getenv("C"), "1");

    /* Replacing keeps the count; an empty value and an empty name work. */
    CHECK_EQ(putenv("C="), 0);
    CHECK_TEXT(getenv("C"), "");
    CHECK_EQ(putenv("=x"), 0);
    CHECK_TEXT(getenv(""), "x");
    CHECK_EQ(variable_count(), 6);

    /* An array the program stores later is copied again, never freed. */
    static char *second[] = {"ONE=1", NULL};
    environ = second;
    CHECK_EQ(putenv("TWO=2"), 0);
    CHECK(environ != second);
    CHECK(second[1] == NULL);
    CHECK_TEXT(getenv("ONE"), "1");
    CHECK_TEXT(getenv("TWO"), "2");

    /* So is an environment the program emptied. */
    environ = NULL;
    CHECK_EQ(putenv("X=1"), 0);
    CHECK_EQ(variable_count(), 1);
    CHECK_TEXT(environ[0], "X=1");
}

/* Blocks that fill the heap once the kernel refuses to grow it. */
static void *filler[2048];
static int filler_count;

static void exhaust_heap(void)
{
    seam_fail(8, ERR_NO_MEMORY, 1 << 30);  /* resize_area */
    seam_fail(20, ERR_NO_MEMORY, 1 << 30); /* create_area */
    for (size_t size = 1 << 20; size > 0; size /= 2) {
        void *block;
        while (filler_count < (int)COUNT_OF(filler) && (block = malloc(size)) != NULL)
            filler[filler_count++] = block;
    }
}

/* Blocks set aside before the heap is filled and freed afterwards, so that
 * exactly they are free. Kept in a global so that no allocation is
 * optimised away. */
static void *set_aside[3];

static void fill_heap_but(size_t first, size_t second, size_t third)
{
    size_t sizes[3] = {first, second, third};
    for (int i = 0; i < 3; i++)
        set_aside[i] = sizes[i] ? malloc(sizes[i]) : NULL;
    exhaust_heap();
    for (int i = 0; i < 3; i++)
        free(set_aside[i]);
}

static void release_heap(void)
{
    while (filler_count > 0)
        free(filler[--filler_count]);
    seam_reset();
}

static int same_environment(char **array, char *const *expected)
{
    if (environ != array)
        return 0;
    for (int i = 0;; i++) {
        if ((environ[i] == NULL) != (expected[i] == NULL))
            return 0;
        if (environ[i] == NULL)
            return 1;
        if (strcmp(environ[i], expected[i]) != 0)
            return 0;
    }
}

static void failures(void)
{
    harness_group("putenv without memory");

    /* The private copy fails part-way: blocks set aside hold the new text
     * (8 bytes), the array (13 pointers) and the first text (50 bytes),
     * but nothing holds the large text after them. What was copied is
     * given back. */
    static char small[50], big[6000];
    memset(small, 's', sizeof small - 1);
    memcpy(small, "SMALL=", 6);
    memset(big, 'b', sizeof big - 1);
    memcpy(big, "BIG=", 4);
    static char *fixture[13] = {small, big, "C=1", "D=1", "E=1", "F=1", "G=1", "H=1", "I=1", "J=1", "K=1", "L=1"};
    environ = fixture;
    fill_heap_but(8, 64, 64);
    size_t used = mstats().bytes_used;
    CHECK_EQ(putenv("SMALL=2"), -1);
    CHECK(same_environment(fixture, fixture));
    CHECK_EQ(mstats().bytes_used, used);
    /* The array and the first text were made, and given back. */
    set_aside[0] = malloc(64);
    set_aside[1] = malloc(64);
    CHECK(set_aside[0] != NULL && set_aside[1] != NULL);
    free(set_aside[0]);
    free(set_aside[1]);
    release_heap();

    /* A private environment of many variables: replacing and adding fail
     * without memory and leave everything in place. */
    static char names[300][8];
    environ = NULL;
    for (int i = 0; i < 300; i++) {
        names[i][0] = 'V';
        names[i][1] = '0' + i / 100;
        names[i][2] = '0' + i / 10 % 10;
        names[i][3] = '0' + i % 10;
        names[i][4] = '=';
        names[i][5] = 'x';
        CHECK_EQ(putenv(names[i]), 0);
    }
    char **before = environ;
    static char *expected[301];
    memcpy(expected, environ, sizeof expected);

    exhaust_heap();
    CHECK_EQ(putenv("V007=y"), -1);
    CHECK_EQ(putenv("NEW=1"), -1);
    CHECK(same_environment(before, expected));
    CHECK_TEXT(getenv("V007"), "x");
    release_heap();

    /* Room for the new text (a 32-byte block) but not for the larger
     * array of 302 pointers. */
    static char text32[32];
    memset(text32, 'z', sizeof text32 - 1);
    memcpy(text32, "ZZ=", 3);
    fill_heap_but(32, 0, 0);
    used = mstats().bytes_used;
    CHECK_EQ(putenv(text32), -1);
    CHECK(same_environment(before, expected));
    CHECK_EQ(mstats().bytes_used, used);
    CHECK(getenv("ZZ") == NULL);
    release_heap();

    /* With memory back, the same changes succeed. */
    CHECK_EQ(putenv(text32), 0);
    CHECK_EQ(variable_count(), 301);
    CHECK_EQ(putenv("V007=y"), 0);
    CHECK_TEXT(getenv("V007"), "y");
}

int main(void)
{
    lookup();
    changes();
    failures();
    return harness_finish();
}
