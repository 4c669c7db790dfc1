/* Image symbols of every kind of image: the program, tessera.so and an
 * add-on, by name (get_image_symbol, with the kind asked for) and by index
 * (get_nth_image_symbol, whose every entry must be found again by name). */
#include "harness.h"
#include <native.h>
#include <string.h>

/* Walks every image with the cookie and returns the id of the first one whose kind matches and
   whose name ends in `tail`, or -1 if none does; an empty tail matches every name, so then the
   kind alone decides. */
static image_ident image_of_kind(int32_t kind, const char *tail)
{
    image_info info;
    int32_t cookie = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        size_t length = strlen(info.name), tail_length = strlen(tail);
        /* Suffix test: for a name of 20 characters and a tail of 11, strcmp starts at name + 9,
           and a name shorter than the tail is skipped before any pointer goes below its start. */
        if (info.kind == kind && length >= tail_length && strcmp(info.name + length - tail_length, tail) == 0)
            return info.id;
    }
    return -1;
}

/* Walks the symbols by index; each must be found by name at the same
 * place with the same kind. Returns how many there were. */
static int walk_symbols(image_ident image)
{
    char name[512];
    int n = 0;
    for (;; n++) {
        /* The length is reset every round because get_nth_image_symbol writes the name's length
           back through it. */
        int32_t length = sizeof name, type = 0;
        void *location = NULL, *again = NULL;
        status_code status = get_nth_image_symbol(image, n, name, &length, &type, &location);
        /* ERR_BAD_INDEX marks the end of the table, so n is then the number of symbols. */
        if (status == ERR_BAD_INDEX) break;
        CHECK_EQ(status, 0);
        /* Any other failure ends the walk here too, so a broken entry cannot keep the loop
           running. */
        if (status != 0) break;
        /* The length written back counts the closing NUL: "main" gives 5. */
        CHECK(length == (int32_t)strlen(name) + 1);
        /* Looking the name up again with the kind the index reported must land on the same
           location. */
        CHECK_EQ(get_image_symbol(image, name, type, &again), 0);
        CHECK(again == location);
    }
    return n;
}

int main(void)
{
    harness_group("the program");
    image_ident program = image_of_kind(IMAGE_KIND_PROGRAM, "");
    image_info info;
    CHECK_EQ(_get_image_info(program, &info, sizeof info), 0);
    void *location = NULL;
    CHECK_EQ(get_image_symbol(program, "_init_routine_", SYMBOL_TYPE_TEXT, &location), 0);
    /* The symbol named _init_routine_ must be the very init_routine recorded in the program's
       image info. */
    CHECK_EQ((uint32_t)location, info.init_routine);
    CHECK(walk_symbols(program) >= 2);

    harness_group("tessera.so");
    image_ident library = image_of_kind(IMAGE_KIND_LIBRARY, "/tessera.so");
    CHECK(library > 0);
    size_t (*length_of)(const char *) = NULL;
    CHECK_EQ(get_image_symbol(library, "strlen", SYMBOL_TYPE_TEXT, (void **)&length_of), 0);
    /* Calling through the found address proves it is the working strlen: "four" gives 4. */
    if (length_of) CHECK_EQ(length_of("four"), 4);
    CHECK_EQ(get_image_symbol(library, "strlen", SYMBOL_TYPE_ANY, &location), 0);
    CHECK(location == (void *)length_of);
    CHECK_EQ(get_image_symbol(library, "_rtDebugFlag", SYMBOL_TYPE_DATA, &location), 0);
    /* The kind filters the lookup: a text symbol asked for as data is not found even though the
       name exists. */
    CHECK_EQ(get_image_symbol(library, "strlen", SYMBOL_TYPE_DATA, &location), ERR_ENTRY_NOT_FOUND);
    CHECK_EQ(get_image_symbol(library, "no_such_symbol", SYMBOL_TYPE_ANY, &location), ERR_ENTRY_NOT_FOUND);
    CHECK(walk_symbols(library) > 100);

    harness_group("an add-on, then gone");
    image_ident add_on = load_add_on(LEAF);
    CHECK(add_on > 0);
    int (*symbol)(void) = NULL;
    CHECK_EQ(get_image_symbol(add_on, "addon_leaf_symbol", SYMBOL_TYPE_TEXT, (void **)&symbol), 0);
    if (symbol) CHECK_EQ(symbol(), 1);
    int *value = NULL;
    CHECK_EQ(get_image_symbol(add_on, "add_on_value", SYMBOL_TYPE_DATA, (void **)&value), 0);
    if (value) CHECK_EQ(*value, 42);
    CHECK(walk_symbols(add_on) >= 4);
    CHECK_EQ(unload_add_on(add_on), 0);
    /* After the unload the id itself is refused, not just the name. */
    CHECK_EQ(get_image_symbol(add_on, "addon_leaf_symbol", SYMBOL_TYPE_ANY, &location), ERR_BAD_IMAGE_ID);

    harness_group("bad arguments");
    char name[8];
    int32_t length = sizeof name, type = 0;
    /* Both -1 and 1 << 30 lie outside the table and give the same end-of-table code the walk stops
       on. */
    CHECK_EQ(get_nth_image_symbol(library, -1, name, &length, &type, &location), ERR_BAD_INDEX);
    CHECK_EQ(get_nth_image_symbol(library, 1 << 30, name, &length, &type, &location), ERR_BAD_INDEX);
    CHECK_EQ(get_nth_image_symbol(-3, 0, name, &length, &type, &location), ERR_BAD_IMAGE_ID);
    CHECK_EQ(get_image_symbol(-3, "strlen", SYMBOL_TYPE_ANY, &location), ERR_BAD_IMAGE_ID);
    CHECK_EQ(get_image_symbol(library, NULL, SYMBOL_TYPE_ANY, &location), ERR_BAD_VALUE);

    harness_group("a name cut to the caller's buffer");
    char small[4];
    int found = 0;
    /* Finds the first symbol whose name is at least 4 characters long and reads it again into a
       4-byte buffer. */
    for (int n = 0; !found; n++) {
        char whole[512];
        int32_t whole_length = sizeof whole, small_length = sizeof small;
        void *a, *b;
        if (get_nth_image_symbol(library, n, whole, &whole_length, &type, &a) != 0) break;
        /* A whole length of 4 or less (at most 3 characters and the NUL) fits the small buffer and
           cannot show a cut. */
        if (whole_length <= (int32_t)sizeof small) continue;
        CHECK_EQ(get_nth_image_symbol(library, n, small, &small_length, &type, &b), 0);
        CHECK_EQ(small_length, whole_length);
        /* For "strlen", whole_length is 7; small then holds "str" and a NUL, and small_length is
           still 7, the full size. */
        CHECK(small[3] == '\0' && memcmp(small, whole, 3) == 0);
        found = 1;
    }
    CHECK(found);
    return harness_finish();
}
