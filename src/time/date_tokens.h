// Splitting a free-form date into tokens.
#pragma once
#include "time/date_words.h"

namespace dates {

constexpr int max_tokens = 30;
constexpr int max_word_length = 29;

struct Token {
    int32_t token_class;
    int32_t value;
};

// Splits `text` into at most max_tokens tokens; the count, or -1 when the
// text is malformed (an unclosed comment, a carriage return inside one),
// has too many tokens or a word too long for the word buffer.
int tokenise(const char *text, Token *tokens);

// The class and value of a word (upper case, dots included).
Token classify_word(char *word);

}  // namespace dates
