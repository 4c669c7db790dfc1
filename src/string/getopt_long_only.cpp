// getopt_long_only: long options after "-" as well as after "--"; a
// single-dash element that names no long option but starts with an option
// character is read as short options.
#include "string/option_engine.h"

extern "C" int getopt_long_only(int argc, char *const *argv, const char *optstring,
                                const struct option *longopts, int *longindex) {
    return options::next_option(argc, argv, optstring, longopts, longindex, options::LongForms::single_dash);
}
