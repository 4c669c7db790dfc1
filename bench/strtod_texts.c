/* strtod over mixed decimal texts: short prices and measurements, full
 * 17-digit values, exponents large and small, integers, and texts with
 * trailing characters. atof over the same table. */
#include <stdlib.h>
#include "timer.h"

#define CALLS 300000

/* The table is read with index & 31. Leading spaces and the trailing "xyz" and "%" test where
   strtod stops. */
static const char *const texts[32] = {
    "3.14159", "-2.5", "0.1", "100", "1e10", "6.02214076e23", "1.602176634e-19", "-0.000123",
    "0.30000000000000004", "2.718281828459045", "123456.789", "-98765.4321", "1.7976931348623157e308",
    "2.2250738585072014e-308", "42", "0.5", "  17.25xyz", "9007199254740993", "1234567890123456789",
    "7e-5", "-1.5E+3", "0.001", "65536.0", "3.4028234663852886e38", "1.0000000000000002",
    "4.35", "-0", "299792458", "0.6931471805599453", "1e-300", "12.5%", "8.314462618",
};

static void parse_texts(void)
{
    long index;
    for (index = 0; index < CALLS; index++) {
        char *end;
        double value = strtod(texts[index & 31], &end);
        /* end minus the text gives the characters consumed; "  17.25xyz" yields 7 (two spaces and
           five digits or point), and "12.5%" yields 4. */
        bench_sink += (unsigned long)(value != 0.0) + (unsigned long)(end - texts[index & 31]);
    }
}

static void short_texts(void)
{
    static const char *const shorts[8] = {"3.14", "-2.5", "0.1", "100", "42.75", "-0.001", "1e3", "65.5"};
    long index;
    /* atof gives no end pointer, so only a comparison of the value is kept. */
    for (index = 0; index < CALLS; index++)
        bench_sink += (unsigned long)(atof(shorts[index & 7]) > 1.0);
}

static void long_texts(void)
{
    static const char *const longs[4] = {"0.30000000000000004", "2.718281828459045e-10",
                                         "1.7976931348623157e308", "6.02214076e23"};
    long index;
    /* A NULL end pointer asks strtod for the value alone. */
    for (index = 0; index < CALLS; index++) bench_sink += (unsigned long)(strtod(longs[index & 3], NULL) > 1.0);
}

int main(void)
{
    bench_run("mixed", parse_texts);
    bench_run("short", short_texts);
    bench_run("long", long_texts);
    return 0;
}
