/* Loading and unloading a small add-on (bench/objects/addons.c, built by
 * bench/run beside this program as <program>.so), and looking up one of
 * its symbols. Programs built for tessera use load_add_on, unload_add_on
 * and get_image_symbol; the host builds use dlopen, dlclose and dlsym. */
#include "timer.h"

/* Each of the LOADS rounds opens the add-on, looks up one symbol, calls it and closes it again, so
   the load+unload case measures whole load cycles and not only the open. */
#define LOADS 1000
#define LOOKUPS 20000

#ifdef __TESSERA__
#include <native.h>

typedef image_ident add_on;

static add_on open_add_on(const char *path)
{
    image_ident image = load_add_on(path);
    /* A negative ident is a failed load and becomes 0, so both builds report failure with a false
       handle, which the callers test with !image. */
    return image < 0 ? 0 : image;
}

static void close_add_on(add_on image) { unload_add_on(image); }

static void *find_symbol(add_on image, const char *name)
{
    void *location = 0;
    /* get_image_symbol returns 0 on success and fills location; any other result gives 0, which
       callers treat as not found, as with dlsym. */
    return get_image_symbol(image, name, SYMBOL_TYPE_ANY, &location) == 0 ? location : 0;
}
#else
#include <dlfcn.h>

typedef void *add_on;

/* RTLD_NOW binds every symbol during dlopen, so each timed load pays the full binding cost;
   RTLD_LOCAL keeps the add-on's symbols out of the global scope. */
static add_on open_add_on(const char *path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void close_add_on(add_on handle) { dlclose(handle); }
static void *find_symbol(add_on handle, const char *name) { return dlsym(handle, name); }
#endif

/* main fills this with argv[0] followed by ".so" before either case runs. */
static char add_on_path[1024];

static void load_and_unload(void)
{
    for (int i = 0; i < LOADS; i++) {
        add_on image = open_add_on(add_on_path);
        if (!image) bench_fail("the add-on did not load");
        int (*sum)(int) = (int (*)(int))find_symbol(image, "bench_add_on_sum");
        /* The check on sum(1) confirms that the symbol resolves to working code in the loaded
           add-on before it is used. */
        if (!sum || sum(1) != 9) bench_fail("the add-on's function is missing or wrong");
        bench_sink += (unsigned long)sum(i);
        close_add_on(image);
    }
}

/* Opened once outside the timing and kept open for the whole symbol-lookup case, then closed at
   the end of main. */
static add_on loaded;

static void look_up(void)
{
    static const char *names[] = {"bench_add_on_sum", "bench_add_on_value"};
    for (int i = 0; i < LOOKUPS; i++) {
        /* i & 1 alternates the two names, so each is looked up LOOKUPS / 2 = 10000 times. */
        void *found = find_symbol(loaded, names[i & 1]);
        if (!found) bench_fail("a symbol was not found");
        bench_sink += (unsigned long)found;
    }
}

int main(int argc, char **argv)
{
    (void)argc;
    unsigned long length = bench_text_length(argv[0]);
    /* Four bytes are needed after the path for ".so" and the NUL: a length of 1020 fills indices
       1020 to 1023 exactly. */
    if (length + 4 > sizeof add_on_path) bench_fail("the program's path is too long");
    for (unsigned long i = 0; i < length; i++) add_on_path[i] = argv[0][i];
    add_on_path[length] = '.';
    add_on_path[length + 1] = 's';
    add_on_path[length + 2] = 'o';
    add_on_path[length + 3] = '\0';

    bench_run("load+unload", load_and_unload);
    loaded = open_add_on(add_on_path);
    if (!loaded) bench_fail("the add-on did not load");
    bench_run("symbol-lookup", look_up);
    close_add_on(loaded);
    return 0;
}
