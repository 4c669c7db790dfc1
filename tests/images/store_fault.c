/* One store into memory that must be read-only, chosen by the argument:
 * the library's code or its read-only data, the program's RELRO range, the
 * gate page, the kernel's code the gate leads to, an add-on's code or its RELRO range, an area created
 * read-only. The store must end the program with a fault: the trace line
 * after it never appears. */
#include "harness.h"
#include "gate.h"
#include <native.h>
#include <string.h>
#include <unistd.h>

extern char _DYNAMIC[];

static void say(const char *first, const char *second)
{
    write(STDOUT_FILENO, "> ", 2);
    write(STDOUT_FILENO, first, strlen(first));
    write(STDOUT_FILENO, second, strlen(second));
    write(STDOUT_FILENO, "\n", 1);
}

static image_ident image_named(const char *tail)
{
    image_info info;
    int32_t cookie = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        size_t length = strlen(info.name), tail_length = strlen(tail);
        if (length >= tail_length && strcmp(info.name + length - tail_length, tail) == 0) return info.id;
    }
    return -1;
}

static char *symbol_of(image_ident image, const char *name)
{
    void *location = NULL;
    return get_image_symbol(image, name, SYMBOL_TYPE_ANY, &location) == 0 ? location : NULL;
}

static char *data_of(image_ident image)
{
    image_info info;
    return _get_image_info(image, &info, sizeof info) == 0 ? (char *)info.data : NULL;
}

/* The lowest segment of the library: its headers and symbol tables. */
static char *lowest_area_of(const char *name)
{
    area_info info;
    int32_t cookie = 0;
    uint32_t lowest = 0xFFFFFFFFu;
    while (_get_next_area_info(0, &cookie, &info, sizeof info) == 0)
        if (strcmp(info.name, name) == 0 && info.address < lowest) lowest = info.address;
    return lowest == 0xFFFFFFFFu ? NULL : (char *)lowest;
}

static char *target(const char *mode)
{
    if (strcmp(mode, "library-text") == 0) return symbol_of(image_named("/tessera.so"), "strlen");
    if (strcmp(mode, "library-constants") == 0) return lowest_area_of("tessera.so");
    if (strcmp(mode, "program-relro") == 0) return _DYNAMIC;
    if (strcmp(mode, "gate") == 0) return (char *)GATE_ADDRESS;
    if (strcmp(mode, "kernel-code") == 0) return *(char **)GATE_ADDRESS;
    if (strcmp(mode, "add-on-text") == 0) return symbol_of(load_add_on(LEAF), "addon_leaf_symbol");
    if (strcmp(mode, "add-on-relro") == 0) return data_of(load_add_on(LEAF));
    if (strcmp(mode, "read-only-area") == 0) {
        void *address = NULL;
        area_ident area = create_area("read only", &address, 0, 4096, 0, READ_AREA);
        return area < 0 ? NULL : address;
    }
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc < 2) return 2;
    volatile char *where = target(argv[1]);
    if (!where) {
        say("no address for ", argv[1]);
        return 3;
    }
    say("storing into ", argv[1]);
    *where = 0;
    say("the store went through: ", argv[1]);
    return 0;
}
