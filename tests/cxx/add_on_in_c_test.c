/* A C program, which carries no C++ runtime of its own, loads the thrower
 * add-on: the add-on throws and catches within itself with its own. */
#include "fixtures/thrower.h"
#include <harness.h>
#include <native.h>

int main(void)
{
    harness_group("a C program's C++ add-on throws and catches within itself");
    image_ident image = load_add_on(THROWER);
    CHECK(image >= 0);
    int (*round_trip)(int) = 0;
    CHECK_EQ(get_image_symbol(image, "thrower_round_trip", SYMBOL_TYPE_TEXT, (void **)&round_trip), 0);
    if (round_trip) {
        CHECK_EQ(round_trip(5), 5);
        CHECK_EQ(round_trip(-9), -9);
    }
    CHECK_EQ(unload_add_on(image), 0);
    return harness_finish();
}
