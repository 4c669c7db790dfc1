// Exceptions across the boundary of an add-on: thrown in the add-on and
// caught in the program, thrown in the program and caught in the add-on,
// and passing through the add-on's frames; the add-on's static objects are
// destroyed when it is unloaded. The add-on is loaded a second time after
// its unload, so that its frames are found again at their new place.
#include "fixtures/thrower.h"
#include <harness.h>
#include <native.h>
#include <string.h>

namespace {

char log_text[512];
void log_line(const char *line) {
    if (strlen(log_text) + strlen(line) + 2 > sizeof log_text) return;
    strcat(log_text, line);
    strcat(log_text, "\n");
}

void program_throws(int value) { throw ProgramFailure{value}; }

struct Thrower {
    image_ident image;
    decltype(&thrower_set_log) set_log;
    decltype(&thrower_throw) throw_code;
    decltype(&thrower_catch) catch_callback;
    decltype(&thrower_pass_through) pass_through;
};

template <typename Function>
bool symbol(image_ident image, const char *name, Function &function) {
    void *location = nullptr;
    if (get_image_symbol(image, name, SYMBOL_TYPE_TEXT, &location) != 0) return false;
    function = (Function)location;
    return true;
}

bool load(Thrower &thrower) {
    thrower.image = load_add_on(THROWER);
    return thrower.image >= 0 && symbol(thrower.image, "thrower_set_log", thrower.set_log) &&
           symbol(thrower.image, "thrower_throw", thrower.throw_code) &&
           symbol(thrower.image, "thrower_catch", thrower.catch_callback) &&
           symbol(thrower.image, "thrower_pass_through", thrower.pass_through);
}

void exceptions_across(const Thrower &thrower) {
    int caught = 0;
    const char *what = nullptr;
    try {
        thrower.throw_code(17);
    } catch (const std::exception &failure) {
        what = failure.what();
        if (auto *add_on_failure = dynamic_cast<const AddOnFailure *>(&failure)) caught = add_on_failure->code;
    }
    CHECK_EQ(caught, 17);
    CHECK(what && strcmp(what, "add-on failure") == 0);

    CHECK_EQ(thrower.catch_callback(program_throws, 23), 23);

    caught = 0;
    log_text[0] = 0;
    try {
        thrower.pass_through(program_throws, 31);
    } catch (const ProgramFailure &failure) {
        caught = failure.code;
    }
    CHECK_EQ(caught, 31);
    CHECK_TEXT(log_text, "add-on frame cleaned up\n");
}

void across_an_add_on() {
    for (int load_count = 1; load_count <= 2; load_count++) {
        harness_group(load_count == 1 ? "exceptions across an add-on" : "the same after unloading and loading again");
        Thrower thrower;
        if (!load(thrower)) {
            CHECK(!"the thrower add-on loads with its entry points");
            return;
        }
        thrower.set_log(log_line);
        exceptions_across(thrower);

        log_text[0] = 0;
        CHECK_EQ(unload_add_on(thrower.image), 0);
        CHECK_TEXT(log_text, "add-on function static destroyed\nadd-on static destroyed\n");
    }
}

}  // namespace

int main() {
    across_an_add_on();
    return harness_finish();
}
