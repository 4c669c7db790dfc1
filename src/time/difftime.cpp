/*
 * Converts both times to double before subtracting, so a wide difference cannot overflow the
 * integer type.
 */
#include <time.h>

extern "C" double difftime(time_t later, time_t earlier) {
    return (double)later - (double)earlier;
}
