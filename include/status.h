/* The system's status codes: 0 is success, every error is negative. */
#ifndef _STATUS_H
#define _STATUS_H

typedef int status_code;

enum {
#define STATUS(name, value, message) name = value,
#include <status_codes.def>
#undef STATUS
};

#endif
