// The words and patterns of free-form dates: token classes, the two keyword
// tables and the default pattern table.
#pragma once
#include <stdint.h>

namespace dates {

enum TokenClass : int32_t {
    unknown_word = 0,
    weekday = 1,
    number = 2,
    signed_number = 3,
    colon = 4,
    meridian = 5,
    standard_zone = 6,
    daylight_zone = 7,
    month = 8,
    seconds_unit = 9,
    months_unit = 10,
    comma = 11,
    dot_word = 12,
    ordinal = 13,
    minus_or_slash = 14,
    plus = 15,
    day_word = 16,
    minus_zero = 17,
    other_character = -1,
};

struct Keyword {
    const char *word;
    TokenClass token_class;
    int32_t value;
};

// Matched by prefix (a word of at least three letters).
extern const Keyword prefix_words[];
extern const int prefix_word_count;
// Matched exactly.
extern const Keyword exact_words[];
extern const int exact_word_count;

extern const char *default_patterns[];

}  // namespace dates
