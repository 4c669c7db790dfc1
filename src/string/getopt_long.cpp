// getopt_long: short options, and long options after "--".
#include "string/option_engine.h"

extern "C" int getopt_long(int argc, char *const *argv, const char *optstring, const struct option *longopts,
                           int *longindex) {
    return options::next_option(argc, argv, optstring, longopts, longindex, options::LongForms::double_dash);
}
