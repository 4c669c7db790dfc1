// Image routines at team start and end, with real images: the program links
// order_alpha, order_beta and order_gamma in that order, and alpha needs
// gamma. The kernel loads them in link order but gives gamma the lower init
// order, so the runner must sort: the trace shows every image initialised
// in init order (the library first, the program last) and terminated in the
// exact reverse, and the program's exit handler running after all of them.
// A fourth image, order_silent, has no routines the kernel can see: it is
// skipped at both ends without harm (its constructor never runs).
#include "harness.h"
#include "fixtures/trace.h"
#include <native.h>
#include <stdlib.h>

extern "C" int order_alpha_symbol();
extern "C" int order_beta_symbol();
extern "C" int order_gamma_symbol();
extern "C" int order_silent_symbol();

__attribute__((constructor(101))) static void constructed()
{
    TRACE("constructor program");
}

namespace {

// Two static objects: made first then second, destroyed in the reverse.
template <int Which> struct Witness {
    Witness() { TRACE("static object program"); }
    ~Witness()
    {
        if (Which == 1)
            TRACE("destructor program first");
        else
            TRACE("destructor program second");
    }
};

Witness<1> first_witness;
Witness<2> second_witness;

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

// Whether a semaphore with this exact name exists in the team.
bool semaphore_exists(const char *name)
{
    sem_info info;
    int32_t cookie = 0;
    while (_get_next_sem_info(0, &cookie, &info, sizeof info) == 0) {
        size_t i = 0;
        while (name[i] && info.name[i] == name[i]) i++;
        if (!name[i] && !info.name[i]) return true;
    }
    return false;
}

bool library_lock_existed;  // the library's static LightLock "mallocLock"

// The library destroys its static objects before it runs the exit handlers;
// its one static object with a kernel trace is the LightLock "mallocLock".
// Until the library has that lock the check has nothing to see.
void exit_handler()
{
    if (library_lock_existed && semaphore_exists("mallocLock"))
        TRACE("handler runs before the library's static destructors");
    TRACE("exit handler");
}

// The fixture exercises the sort only if the kernel's order (load order)
// differs from the init order; checks that it does, and that the library
// itself is initialised first.
void kernel_orders_differ_from_load_order()
{
    harness_group("the kernel's image orders");
    image_info info;
    int32_t cookie = 0;
    int32_t orders[3] = {-1, -1, -1}, library_order = -1, program_order = -1;
    bool silent_has_no_routines = false;
    const char *names[3] = {"liborder_alpha.so", "liborder_beta.so", "liborder_gamma.so"};
    while (_get_next_image_info(0, &cookie, &info, sizeof info) == 0) {
        for (int i = 0; i < 3; i++)
            if (ends_with(info.name, names[i])) orders[i] = info.init_order;
        if (ends_with(info.name, "tessera.so")) library_order = info.init_order;
        if (ends_with(info.name, "liborder_silent.so"))
            silent_has_no_routines = info.init_routine == 0 && info.term_routine == 0;
        if (info.kind == IMAGE_KIND_PROGRAM) program_order = info.init_order;
    }
    CHECK_EQ(library_order, 0);
    CHECK(silent_has_no_routines);
    CHECK(orders[2] < orders[0] && orders[0] < orders[1]);  // gamma, alpha, beta
    CHECK(program_order > orders[1]);
}

}  // namespace

int main()
{
    TRACE("main");
    CHECK_EQ(order_alpha_symbol() + order_beta_symbol() + order_gamma_symbol() + order_silent_symbol(), 5);
    kernel_orders_differ_from_load_order();
    library_lock_existed = semaphore_exists("mallocLock");
    CHECK_EQ(atexit(exit_handler), 0);
    return harness_finish();
}
