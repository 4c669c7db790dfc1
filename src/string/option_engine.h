// The one option-parsing engine behind getopt, getopt_long and
// getopt_long_only.
#pragma once
#include <getopt.h>

namespace options {

enum class LongForms {
    none,         // getopt
    double_dash,  // getopt_long: long options after "--"
    single_dash,  // getopt_long_only: after "-" too
};

int next_option(int argc, char *const *argv, const char *optstring, const struct option *longopts,
                int *longindex, LongForms forms);

}  // namespace options
