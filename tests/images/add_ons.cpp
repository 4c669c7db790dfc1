// Add-ons loaded and unloaded through the library with real fixture
// images. The trace (checked after the program ends) shows each batch's
// routines: initialised in init order after loading, terminated in the
// reverse before unloading, a routine that loads and unloads another
// add-on, and a library shared with the program left alone.
//
// Fixtures: "top" and "second" need the library "base", found only through
// LIBRARY_PATH; "leaf" is alone; "nested" loads "leaf" from its init
// routine and unloads it from its term routine; "sharing" needs "common",
// which this program links too.
#include "harness.h"
#include "test_seam.h"
#include "../runtime/fixtures/trace.h"
#include <native.h>
#include <status.h>

extern "C" char **environ;
extern "C" int addon_common_symbol();
extern "C" int32_t _kunload_add_on_(image_ident image);

namespace {

char library_path_setting[] = "LIBRARY_PATH=" NEEDED_DIR;
char add_on_path_setting[] = "ADDON_PATH=" FIXTURE_DIR;
char *with_paths[] = {library_path_setting, add_on_path_setting, nullptr};
char *without_paths[] = {nullptr};

bool ends_with(const char *text, const char *tail)
{
    size_t text_length = 0, tail_length = 0;
    while (text[text_length]) text_length++;
    while (tail[tail_length]) tail_length++;
    if (tail_length > text_length) return false;
    for (size_t i = 0; i < tail_length; i++)
        if (text[text_length - tail_length + i] != tail[i]) return false;
    return true;
}

// The image whose path ends with `name`, or false.
bool find_image(const char *name, image_info *found)
{
    int32_t cookie = 0;
    while (_get_next_image_info(0, &cookie, found, sizeof *found) == 0)
        if (ends_with(found->name, name)) return true;
    return false;
}

int image_count()
{
    image_info info;
    int32_t cookie = 0, count = 0;
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) count++;
    return count;
}

bool same_text(const char *a, const char *b)
{
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

void batch_with_a_library()
{
    harness_group("an add-on and the library it needs form one batch");
    environ = with_paths;
    TRACE("load top");
    image_ident top = load_add_on(TOP);
    CHECK(top > 0);
    image_info add_on, base;
    CHECK_EQ(_get_image_info(top, &add_on, sizeof add_on), 0);
    CHECK_EQ(add_on.kind, IMAGE_KIND_ADD_ON);
    CHECK(find_image("/libaddon_base.so", &base));
    CHECK_EQ(base.kind, IMAGE_KIND_LIBRARY);
    CHECK_EQ(base.batch, add_on.batch);
    CHECK_EQ(base.init_order, 0);
    CHECK_EQ(add_on.init_order, 1);
    int (*symbol)() = nullptr;
    CHECK_EQ(get_image_symbol(top, "addon_top_symbol", SYMBOL_TYPE_TEXT, (void **)&symbol), 0);
    if (symbol) CHECK_EQ(symbol(), 2);  // its own 1 plus base's 1
    TRACE("unload top");
    CHECK_EQ(unload_add_on(top), 0);
    CHECK_EQ(_get_image_info(top, &add_on, sizeof add_on), ERR_BAD_IMAGE_ID);
    CHECK(!find_image("/libaddon_base.so", &base));
}

void search_paths()
{
    harness_group("search paths reach the kernel as they are");
    seam_reset();  // the kernel keeps its trace from here on
    int before = image_count();
    environ = without_paths;
    CHECK_EQ(load_add_on(TOP), ERR_ENTRY_NOT_FOUND);  // base is only on LIBRARY_PATH
    SeamTraceEntry call;
    CHECK(seam_last_call(10, &call));
    CHECK_EQ(call.arguments[1], 0);
    CHECK_EQ(call.arguments[2], 0);
    CHECK_EQ(image_count(), before);

    environ = with_paths;
    image_ident leaf = load_add_on("libaddon_leaf.so");
    CHECK(leaf > 0);
    CHECK(seam_last_call(10, &call));
    CHECK(call.arguments[1] && same_text((const char *)call.arguments[1], FIXTURE_DIR));
    CHECK(call.arguments[2] && same_text((const char *)call.arguments[2], NEEDED_DIR));
    CHECK_EQ(unload_add_on(leaf), 0);
}

int32_t load_leaf_elsewhere(void *)
{
    image_ident leaf = load_add_on(LEAF);
    return leaf > 0 && unload_add_on(leaf) == 0 ? 0 : 1;
}

void refusals()
{
    harness_group("refused paths and images leave the add-on lock free");
    int before = image_count();
    CHECK_EQ(load_add_on("/nonexistent/libnothing.so"), ERR_ENTRY_NOT_FOUND);
    CHECK_EQ(load_add_on(PROGRAM), ERR_NOT_AN_EXECUTABLE);  // a program, not a shared object
    CHECK_EQ(load_add_on(nullptr), ERR_BAD_VALUE);
    CHECK_EQ(load_add_on(FIXTURE_DIR), ERR_NOT_AN_EXECUTABLE);  // a folder
    CHECK_EQ(load_add_on(FIFO), ERR_NOT_AN_EXECUTABLE);         // a named pipe: no wait
    CHECK_EQ(image_count(), before);
    // Another thread can take the lock at once.
    thread_ident thread = spawn_thread(load_leaf_elsewhere, "other loader", 10, nullptr);
    CHECK(thread > 0);
    CHECK_EQ(resume_thread(thread), 0);
    status_code result = -1;
    CHECK_EQ(wait_for_thread(thread, &result), 0);
    CHECK_EQ(result, 0);

    // An add-on the library cannot describe after loading stays loaded and
    // uninitialised (no trace line).
    seam_fail(61, ERR_NO_MEMORY, 1);
    CHECK_EQ(load_add_on(LEAF), ERR_NO_MEMORY);
    image_info leaf;
    CHECK(find_image("/libaddon_leaf.so", &leaf));
    CHECK_EQ(_kunload_add_on_(leaf.id), 0);
    seam_reset();

    image_info program;
    int32_t cookie = 0;
    while (_get_next_image_info(0, &cookie, &program, sizeof program) == 0 && program.kind != IMAGE_KIND_PROGRAM) {}
    CHECK_EQ(unload_add_on(program.id), ERR_BAD_IMAGE_ID);  // no term routine runs
    CHECK_EQ(unload_add_on(-5), ERR_BAD_IMAGE_ID);
    CHECK_EQ(unload_add_on(99999), ERR_BAD_IMAGE_ID);
}

void routine_that_loads()
{
    harness_group("an init routine loads another add-on, a term routine unloads it");
    image_ident nested = load_add_on(NESTED);
    CHECK(nested > 0);
    image_info leaf;
    CHECK(find_image("/libaddon_leaf.so", &leaf));
    CHECK_EQ(unload_add_on(nested), 0);
    CHECK(!find_image("/libaddon_leaf.so", &leaf));
}

void shared_library_stays()
{
    harness_group("a library the program shares with an add-on stays");
    image_ident sharing = load_add_on(SHARING);
    CHECK(sharing > 0);
    CHECK_EQ(unload_add_on(sharing), 0);
    image_info common;
    CHECK(find_image("/libaddon_common.so", &common));
    CHECK_EQ(addon_common_symbol(), 1);
}

void library_shared_between_add_ons()
{
    harness_group("a library two add-ons need stays until the last one goes");
    image_ident top = load_add_on(TOP);
    image_ident second = load_add_on(SECOND);
    CHECK(top > 0 && second > 0);
    image_info base, info;
    CHECK(find_image("/libaddon_base.so", &base));
    CHECK_EQ(_get_image_info(second, &info, sizeof info), 0);
    CHECK(base.batch != info.batch);  // it came with top
    CHECK_EQ(unload_add_on(top), 0);
    CHECK(find_image("/libaddon_base.so", &base));
    int (*symbol)() = nullptr;
    CHECK_EQ(get_image_symbol(second, "addon_second_symbol", SYMBOL_TYPE_TEXT, (void **)&symbol), 0);
    if (symbol) CHECK_EQ(symbol(), 2);  // still reaches base
    CHECK_EQ(unload_add_on(second), 0);
    CHECK(!find_image("/libaddon_base.so", &base));
}

}  // namespace

int main()
{
    TRACE("main");
    batch_with_a_library();
    search_paths();
    refusals();
    routine_that_loads();
    shared_library_stays();
    library_shared_between_add_ons();
    return harness_finish();
}
