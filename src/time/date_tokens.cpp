// The tokeniser of free-form dates: numbers, signed numbers, words looked
// up in the keyword tables, punctuation and nested comments.
#include "time/date_tokens.h"
#include <string.h>

namespace dates {
namespace {

// Digit runs stop growing here; no valid date field comes close.
constexpr int64_t number_ceiling = 0x7FFFFFFF;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

const char *read_number(const char *text, int32_t &value) {
    int64_t number = 0;
    while (is_digit(*text)) {
        number = number * 10 + (*text++ - '0');
        // Digits past the ceiling are still consumed, so "99999999999" becomes one number,
        // 2147483647.
        if (number > number_ceiling) number = number_ceiling;
    }
    value = (int32_t)number;
    return text;
}

// Skips a comment that starts at "("; null when the text is malformed.
const char *skip_comment(const char *text) {
    // Nesting is counted, so "(a (b) c)" ends after its last ')'. For any other character, a
    // following end of text, a carriage return, or a backslash that ends the text makes the
    // comment malformed.
    int depth = 0;
    do {
        char c = *text;
        if (!c) return nullptr;
        if (c == '(') {
            depth++;
        } else if (c == ')') {
            depth--;
        } else {
            char next = text[1];
            if (!next || next == '\r' || (next == '\\' && !text[2])) return nullptr;
        }
        text++;
    } while (depth > 0);
    return text;
}

const char *read_signed(const char *text, Token &token) {
    bool negative = *text++ == '-';
    // A second sign is skipped and only the first one counts, so "--5" reads as -5 and "+-5" reads
    // as 5.
    if (*text == '-' || *text == '+') text++;
    if (!is_digit(*text)) {
        // A lone sign becomes punctuation, and '-' shares its class with '/'.
        token = {negative ? minus_or_slash : plus, 0};
        return text;
    }
    int32_t value;
    text = read_number(text, value);
    // minus_zero keeps "-0" apart from "+0", which the value alone could not show.
    if (negative && value == 0) token = {minus_zero, 0};
    else token = {signed_number, negative ? -value : value};
    return text;
}

// Null when the word does not fit the word buffer.
const char *read_word(const char *text, Token &token) {
    char word[max_word_length + 1];
    int length = 0;
    while (is_letter(*text) || *text == '.') {
        // The buffer holds max_word_length characters plus the terminator, so a thirtieth letter
        // or dot fails the whole text.
        if (length == max_word_length) return nullptr;
        word[length++] = upper(*text++);
    }
    word[length] = 0;
    token = classify_word(word);
    return text;
}

const Keyword *find_prefix_word(const char *word) {
    size_t length = strlen(word);
    // The input must be a prefix of the entry: "SEPT" matches SEPTEMBER, but "MAYDAY" matches
    // nothing.
    for (int i = 0; i < prefix_word_count; i++)
        if (strncmp(prefix_words[i].word, word, length) == 0) return &prefix_words[i];
    return nullptr;
}

const Keyword *find_exact_word(const char *word) {
    for (int i = 0; i < exact_word_count; i++)
        if (strcmp(exact_words[i].word, word) == 0) return &exact_words[i];
    return nullptr;
}

}  // namespace

Token classify_word(char *word) {
    if (word[0] == '.') return {dot_word, 0};
    char *to = word;
    for (char *from = word; *from; from++)
        if (*from != '.') *to++ = *from;
    *to = 0;
    size_t length = (size_t)(to - word);
    // A trailing S is dropped as a plural ("HOURS" becomes HOUR). THIS and CES are exempt because
    // the tables hold them with their S. Example: "Thurs." loses its dot and then its S, and
    // "THUR" is a prefix of THURSDAY, so it gives weekday 4.
    if (length > 0 && word[length - 1] == 'S' && strcmp(word, "THIS") != 0 && strcmp(word, "CES") != 0)
        word[--length] = 0;
    // Months and weekdays are tried first, so a word of three letters or more that is found there
    // never reaches the exact table.
    const Keyword *keyword = length >= 3 ? find_prefix_word(word) : nullptr;
    if (!keyword) keyword = find_exact_word(word);
    return keyword ? Token{keyword->token_class, keyword->value} : Token{unknown_word, 0};
}

int tokenise(const char *text, Token *tokens) {
    int count = 0;
    while (*text) {
        char c = *text;
        if (is_space(c)) {
            text++;
            continue;
        }
        if (c == '(') {
            // A comment yields no token, and a malformed comment fails the whole text.
            text = skip_comment(text);
            if (!text) return -1;
            continue;
        }
        // The limit is checked before a token is written, so no more than max_tokens entries are
        // ever stored.
        if (count == max_tokens) return -1;
        Token &token = tokens[count++];
        if (c == '-' || c == '+') {
            text = read_signed(text, token);
        } else if (is_digit(c)) {
            token.token_class = number;
            text = read_number(text, token.value);
        } else if (is_letter(c) || c == '.') {
            text = read_word(text, token);
            if (!text) return -1;
        } else {
            // ':', '/' and ',' carry no value. Any other character becomes other_character with
            // its byte value; for example, '@' gives 64.
            token = {c == ':' ? colon : c == '/' ? minus_or_slash : c == ',' ? comma : other_character,
                     c == ':' || c == '/' || c == ',' ? 0 : (int32_t)(unsigned char)c};
            text++;
        }
    }
    return count;
}

}  // namespace dates
