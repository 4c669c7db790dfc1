/* The math library over tables of arguments: sin, exp, log, pow and sqrt,
 * each over 256 values of its usual range, then all five mixed. */
#include <math.h>
#include "timer.h"

#define CALLS 400000

/* Filled once in main; every loop indexes with & 255, so it cycles over the same 256 arguments. */
static double angles[256], exponents[256], positives[256], bases[256];
/* The volatile store gives each sum a use. */
static volatile double result_sink;

static void sines(void)
{
    double sum = 0;
    long index;
    for (index = 0; index < CALLS; index++) sum += sin(angles[index & 255]);
    result_sink = sum;
}

static void exponentials(void)
{
    double sum = 0;
    long index;
    for (index = 0; index < CALLS; index++) sum += exp(exponents[index & 255]);
    result_sink = sum;
}

static void logarithms(void)
{
    double sum = 0;
    long index;
    for (index = 0; index < CALLS; index++) sum += log(positives[index & 255]);
    result_sink = sum;
}

static void powers(void)
{
    double sum = 0;
    long index;
    /* The exponent index is offset by 3, so a base is never paired with the exponent drawn from
       the same unit. Bases of 0.1 to 10.1 to powers of -20 to 20 stay finite, roughly 1e-20 to
       1.2e20. */
    for (index = 0; index < CALLS; index++) sum += pow(bases[index & 255], exponents[(index + 3) & 255]);
    result_sink = sum;
}

static void roots(void)
{
    double sum = 0;
    long index;
    for (index = 0; index < CALLS; index++) sum += sqrt(positives[index & 255]);
    result_sink = sum;
}

static void mixed(void)
{
    double sum = 0;
    long index;
    /* CALLS / 5 = 80000 iterations of five calls each make 400000 calls, the same count as each
       single-function case. */
    for (index = 0; index < CALLS / 5; index++) {
        int i = (int)(index & 255);
        sum += sin(angles[i]) + exp(exponents[i]) + log(positives[i]) + pow(bases[i], exponents[(i + 3) & 255]) +
               sqrt(positives[i]);
    }
    result_sink = sum;
}

int main(void)
{
    int index;
    for (index = 0; index < 256; index++) {
        /* unit lies in [0, 1) in steps of 1/65536. Angles span -10 to 10, exponents -20 to 20
           (exp(20) is about 4.9e8), positives 0.001 to about 1000, so log and sqrt never see zero,
           and bases 0.1 to about 10.1. */
        double unit = (double)(bench_random() & 0xFFFF) / 65536.0;
        angles[index] = (unit - 0.5) * 20.0;
        exponents[index] = (unit - 0.5) * 40.0;
        positives[index] = unit * 1000.0 + 1e-3;
        bases[index] = unit * 10.0 + 0.1;
    }
    bench_run("sin", sines);
    bench_run("exp", exponentials);
    bench_run("log", logarithms);
    bench_run("pow", powers);
    bench_run("sqrt", roots);
    bench_run("mixed", mixed);
    return 0;
}
