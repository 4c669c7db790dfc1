/* The small add-on that bench/addons.c loads and unloads: one function,
 * one data word and a constructor, the same code for every library. */
static int loads;

__attribute__((constructor)) static void count_load(void)
{
    loads++;
}

int bench_add_on_value = 7;

int bench_add_on_sum(int value)
{
    return value + bench_add_on_value + loads;
}
