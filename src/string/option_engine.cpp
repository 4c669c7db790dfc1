// The option-parsing engine. It scans the argument vector one option per
// call, permuting the vector (unless told not to) so that the operands it
// stepped over end up behind the options, with optind at the first of them
// once the scan is over. The engine's state and the four exported variables
// are team-wide and unlocked: one scan at a time.
#include "string/option_engine.h"
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" {
char *optarg;
int optind;
int opterr = 1;
int optopt = '?';
}

// The long option record is part of the interface: 16 bytes.
static_assert(sizeof(struct option) == 16);
static_assert(offsetof(struct option, has_arg) == 4 && offsetof(struct option, flag) == 8 &&
              offsetof(struct option, val) == 12);

namespace options {
namespace {

enum class Ordering { require_order, permute, return_in_order };

// The engine's state between calls.
struct Scan {
    const char *cluster;     // the rest of the current cluster of short options
    int first_nonoption;     // the operands skipped so far: [first, last)
    int last_nonoption;
    Ordering ordering;
    bool posixly_correct;    // "POSIXLY_CORRECT" was set when the scan began
};

Scan scan;

const char no_text[] = "";

// The option characters with a leading ordering character stepped over: it
// is never an option character, and a ":" after it still asks for ":"
// results.
const char *option_characters(const char *optstring) {
    if (optstring == nullptr) return no_text;
    return (*optstring == '+' || *optstring == '-') ? optstring + 1 : optstring;
}

void begin_scan(const char *optstring) {
    optind = 1;
    scan.first_nonoption = scan.last_nonoption = 1;
    scan.cluster = nullptr;
    scan.posixly_correct = getenv("POSIXLY_CORRECT") != nullptr;
    if (optstring != nullptr && *optstring == '-')
        scan.ordering = Ordering::return_in_order;
    else if ((optstring != nullptr && *optstring == '+') || scan.posixly_correct)
        scan.ordering = Ordering::require_order;
    else
        scan.ordering = Ordering::permute;
}

void message(const char *format, const char *program, const char *first, const char *second) {
    if (opterr) fprintf(stderr, format, program, first, second);
}

void message(const char *format, const char *program, int character, const char *text) {
    if (opterr) fprintf(stderr, format, program, character, text);
}

void message(const char *format, const char *program, int character) {
    if (opterr) fprintf(stderr, format, program, character);
}

// Swaps `count` elements starting at `a` with as many starting at `b`.
void swap_elements(char **argv, int a, int b, int count) {
    for (int index = 0; index < count; index++) {
        char *held = argv[a + index];
        argv[a + index] = argv[b + index];
        argv[b + index] = held;
    }
}

// Rotates [bottom, top) so that [middle, top) comes first, when one of the
// two blocks is short enough to be held aside: the other block moves in one
// memmove. This is the usual case (an option or two after the operands
// skipped so far).
constexpr int held_aside_most = 8;

bool rotate_short_block(char **argv, int bottom, int middle, int top) {
    char *held[held_aside_most];
    int lower = middle - bottom, upper = top - middle;
    if (upper <= held_aside_most) {
        memcpy(held, argv + middle, upper * sizeof(char *));
        memmove(argv + bottom + upper, argv + bottom, lower * sizeof(char *));
        memcpy(argv + bottom, held, upper * sizeof(char *));
        return true;
    }
    if (lower <= held_aside_most) {
        memcpy(held, argv + bottom, lower * sizeof(char *));
        memmove(argv + bottom, argv + middle, upper * sizeof(char *));
        memcpy(argv + bottom + upper, held, lower * sizeof(char *));
        return true;
    }
    return false;
}

// Moves the skipped operands [first, last) behind the options [last,
// optind) that followed them, keeping the order within each block, in place.
void exchange(char **argv) {
    int bottom = scan.first_nonoption;
    int middle = scan.last_nonoption;
    int top = optind;
    if (top > middle && middle > bottom && rotate_short_block(argv, bottom, middle, top)) top = middle;
    // Otherwise swap the shorter block with its place in the longer one,
    // until the two meet.
    while (top > middle && middle > bottom) {
        if (top - middle > middle - bottom) {
            int length = middle - bottom;
            swap_elements(argv, bottom, top - length, length);
            top -= length;
        } else {
            int length = top - middle;
            swap_elements(argv, bottom, middle, length);
            bottom += length;
        }
    }
    scan.first_nonoption += optind - scan.last_nonoption;
    scan.last_nonoption = optind;
}

bool operands_pending() { return scan.first_nonoption != scan.last_nonoption; }

bool is_operand(const char *element) { return element[0] != '-' || element[1] == '\0'; }

bool is_end_of_options(const char *element) { return element[0] == '-' && element[1] == '-' && element[2] == '\0'; }

// The start of a new element: permutation, "--", the end of the scan and
// operands. Returns true when the element is an option cluster (set up in
// scan.cluster); otherwise stores the call's result in `result`.
bool start_element(int argc, char **argv, bool long_forms, int &result) {
    // A caller that moved optind back leaves no skipped block beyond it.
    if (scan.last_nonoption > optind) scan.last_nonoption = optind;
    if (scan.first_nonoption > optind) scan.first_nonoption = optind;

    if (scan.ordering == Ordering::permute) {
        if (operands_pending() && scan.last_nonoption != optind)
            exchange(argv);
        else if (scan.last_nonoption != optind)
            scan.first_nonoption = optind;
        while (optind < argc && is_operand(argv[optind])) optind++;
        scan.last_nonoption = optind;
    }

    // "--" ends the options: everything after it is an operand.
    if (optind < argc && is_end_of_options(argv[optind])) {
        optind++;
        if (operands_pending() && scan.last_nonoption != optind)
            exchange(argv);
        else if (!operands_pending())
            scan.first_nonoption = optind;
        scan.last_nonoption = optind = argc;
    }

    if (optind >= argc) {
        if (operands_pending()) optind = scan.first_nonoption;
        result = -1;
        return false;
    }

    if (is_operand(argv[optind])) {
        if (scan.ordering == Ordering::require_order) {
            result = -1;
            return false;
        }
        optarg = argv[optind++];
        result = 1;
        return false;
    }

    scan.cluster = argv[optind] + 1 + (long_forms && argv[optind][1] == '-');
    return true;
}

// The record a name (the `length` bytes at `name`) selects: an exact match
// at once, else the only record it is a prefix of. `ambiguous` is set when
// it is a prefix of two or more and matches none exactly.
const struct option *find_long_option(const struct option *longopts, const char *name, size_t length,
                                      int &index, bool &ambiguous) {
    const struct option *found = nullptr;
    ambiguous = false;
    for (int candidate = 0; longopts[candidate].name != nullptr; candidate++) {
        const char *option_name = longopts[candidate].name;
        // The first character settles most candidates without a call.
        if (length > 0 && option_name[0] != name[0]) continue;
        if (strncmp(option_name, name, length) != 0) continue;
        if (option_name[length] == '\0') {
            index = candidate;
            ambiguous = false;
            return &longopts[candidate];
        }
        if (found == nullptr) {
            found = &longopts[candidate];
            index = candidate;
        } else {
            ambiguous = true;
        }
    }
    return ambiguous ? nullptr : found;
}

void end_cluster() { scan.cluster = no_text; }

enum class LongResult { handled, not_found };

LongResult long_option(int argc, char **argv, const char *characters, const struct option *longopts,
                       int *longindex, LongForms forms, int &result) {
    const char *name = scan.cluster;
    const char *name_end = name;
    while (*name_end != '\0' && *name_end != '=') name_end++;
    const char *program = argv[0];
    bool double_dash = argv[optind][1] == '-';
    int missing_result = *characters == ':' ? ':' : '?';

    int index = 0;
    bool ambiguous;
    const struct option *found = find_long_option(longopts, name, name_end - name, index, ambiguous);
    if (ambiguous) {
        message("%s: option `%s' is ambiguous\n", program, argv[optind], nullptr);
        end_cluster();
        optind++;
        result = '?';
        return LongResult::handled;
    }

    if (found == nullptr) {
        // getopt_long_only: a single-dash element that starts with an
        // option character is read as short options instead.
        if (forms == LongForms::single_dash && !double_dash && strchr(characters, *scan.cluster) != nullptr)
            return LongResult::not_found;
        if (double_dash)
            message("%s: unrecognized option `--%s'\n", program, scan.cluster, nullptr);
        else
            message("%s: unrecognized option `%c%s'\n", program, argv[optind][0], scan.cluster);
        scan.cluster = no_text;
        optind++;
        result = '?';
        return LongResult::handled;
    }

    optind++;
    if (*name_end == '=') {
        if (found->has_arg != no_argument) {
            optarg = const_cast<char *>(name_end + 1);
        } else {
            if (argv[optind - 1][1] == '-')
                message("%s: option `--%s' doesn't allow an argument\n", program, found->name, nullptr);
            else
                message("%s: option `%c%s' doesn't allow an argument\n", program, argv[optind - 1][0],
                        found->name);
            end_cluster();
            result = '?';
            return LongResult::handled;
        }
    } else if (found->has_arg == required_argument) {
        if (optind < argc) {
            optarg = argv[optind++];
        } else {
            message("%s: option `%s' requires an argument\n", program, argv[optind - 1], nullptr);
            end_cluster();
            result = missing_result;
            return LongResult::handled;
        }
    }
    end_cluster();
    if (longindex != nullptr) *longindex = index;
    if (found->flag != nullptr) {
        *found->flag = found->val;
        result = 0;
    } else {
        result = found->val;
    }
    return LongResult::handled;
}

int short_option(int argc, char **argv, const char *characters) {
    char option = *scan.cluster++;
    const char *entry = option != ':' && option != '\0' ? strchr(characters, option) : nullptr;
    if (*scan.cluster == '\0') optind++;

    if (entry == nullptr) {
        message(scan.posixly_correct ? "%s: illegal option -- %c\n" : "%s: invalid option -- %c\n", argv[0],
                option);
        optopt = option;
        return '?';
    }
    if (entry[1] != ':') return option;

    bool optional = entry[2] == ':';
    int result = option;
    if (*scan.cluster != '\0') {
        // The rest of the cluster is the argument.
        optarg = const_cast<char *>(scan.cluster);
        optind++;
    } else if (!optional) {
        if (optind >= argc) {
            message("%s: option requires an argument -- %c\n", argv[0], option);
            optopt = option;
            result = *characters == ':' ? ':' : '?';
        } else {
            optarg = argv[optind++];
        }
    }
    scan.cluster = nullptr;
    return result;
}

}  // namespace

int next_option(int argc, char *const *argument_vector, const char *optstring, const struct option *longopts,
                int *longindex, LongForms forms) {
    char **argv = const_cast<char **>(argument_vector);
    optarg = nullptr;
    if (argc < 1 || argv == nullptr) return -1;
    if (optind == 0) begin_scan(optstring);
    const char *characters = option_characters(optstring);
    bool long_forms = forms != LongForms::none && longopts != nullptr;

    if (scan.cluster == nullptr || *scan.cluster == '\0') {
        int result;
        if (!start_element(argc, argv, long_forms, result)) return result;
    }

    const char *element = argv[optind];
    if (long_forms && (element[1] == '-' || (forms == LongForms::single_dash &&
                                             (element[2] != '\0' || strchr(characters, element[1]) == nullptr)))) {
        int result;
        if (long_option(argc, argv, characters, longopts, longindex, forms, result) == LongResult::handled)
            return result;
    }
    return short_option(argc, argv, characters);
}

}  // namespace options
