// strerror and perror: the message texts of the status codes.
#include "runtime/status_messages.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {
// The text of the latest value without a message; shared by all threads.
char unknown_code_text[32];
}

extern "C" {

char *strerror(int code) {
    if (const char *message = status_message(code)) return (char *)message;
    sprintf(unknown_code_text, "Unknown Error (%d)", code);
    return unknown_code_text;
}

void perror(const char *prefix) {
    int code = errno;
    if (prefix) fprintf(stderr, "%s: ", prefix);
    fprintf(stderr, "%s\n", strerror(code));
}

}  // extern "C"
