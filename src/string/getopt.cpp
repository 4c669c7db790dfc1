// getopt: short options only.
#include "string/option_engine.h"

extern "C" int getopt(int argc, char *const *argv, const char *optstring) {
    // Null long-option table and index with no long forms, unlike getopt_long's double-dash call.
    return options::next_option(argc, argv, optstring, nullptr, nullptr, options::LongForms::none);
}
