/*
 * Parses query text into a Tree, a fixed array of nodes that refer to their children by index,
 * then types and evaluates it. Parser is a recursive descent: "||" binds loosest, then "&&", then
 * unary "!" and parentheses, with "attribute op value" comparisons as the leaves. bind_types must
 * run after parse and before matches: it turns each comparison's text into a signed, unsigned or
 * floating number by the type its callback reports, or leaves it as text. matches evaluates from
 * the root, fetching stored values through the caller's value_of callback. For "==" and "!=", text
 * values with unescaped '*' or '?' go through wildcard_match.
 */
#include "attributes/query_language.h"
#include "core/support.h"
#include <fs_attr.h>
#include <status.h>

namespace query {

namespace {

// Only "!" and parentheses raise the depth, so this caps recursion; deeper nesting makes parse
// fail.
constexpr int depth_limit = 48;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Quotes end a word too, so an unquoted word cannot run on into a quoted value.
bool ends_word(char c) {
    return c == 0 || is_space(c) || c == '(' || c == ')' || c == '&' || c == '|' || c == '!' || c == '=' ||
           c == '<' || c == '>' || c == '"' || c == '\'';
}

class Parser {
public:
    Parser(const char *text, Tree &tree) : cursor_(text), tree_(tree) {}

    // Resetting count lets a Tree be reused. Text left over fails the parse: in "a==1 )" the ")"
    // is never consumed, so run returns ERR_BAD_VALUE.
    int32_t run() {
        tree_.count = 0;
        int root = parse_or(0);
        skip_spaces();
        if (root < 0 || *cursor_ != 0) return ERR_BAD_VALUE;
        tree_.root = root;
        return 0;
    }

private:
    const char *cursor_;
    Tree &tree_;

    void skip_spaces() {
        while (is_space(*cursor_)) cursor_++;
    }
    // Leading spaces are skipped even when the token does not match; the cursor then stays after
    // those spaces.
    bool take(const char *token) {
        skip_spaces();
        size_t length = strlen(token);
        if (memcmp(cursor_, token, length) != 0) return false;
        cursor_ += length;
        return true;
    }
    // Returns -1 once node_capacity is used; every caller passes -1 upward, so a query too large
    // for the tree fails rather than being cut short. Zeroing clears fields such as wildcard and
    // the text buffers.
    int new_node(NodeKind kind, int left, int right) {
        if (tree_.count == node_capacity) return -1;
        Node &node = tree_.nodes[tree_.count];
        memset(&node, 0, sizeof node);
        node.kind = kind;
        node.left = (int16_t)left;
        node.right = (int16_t)right;
        return tree_.count++;
    }

    // The loop is left-associative: "a==1 || b==2 || c==3" becomes any(any(a,b),c). A failed right
    // side turns the whole result into -1.
    int parse_or(int depth) {
        int left = parse_and(depth);
        while (left >= 0 && take("||")) {
            int right = parse_and(depth);
            left = right < 0 ? -1 : new_node(NodeKind::any, left, right);
        }
        return left;
    }
    int parse_and(int depth) {
        int left = parse_unary(depth);
        while (left >= 0 && take("&&")) {
            int right = parse_unary(depth);
            left = right < 0 ? -1 : new_node(NodeKind::all, left, right);
        }
        return left;
    }
    int parse_unary(int depth) {
        if (depth > depth_limit) return -1;
        skip_spaces();
        // Checking the second character keeps "!=" from being read as negation; such input then
        // fails as a comparison, because '!' ends words.
        if (cursor_[0] == '!' && cursor_[1] != '=') {
            cursor_++;
            int inner = parse_unary(depth + 1);
            return inner < 0 ? -1 : new_node(NodeKind::negate, inner, -1);
        }
        if (take("(")) {
            int inner = parse_or(depth + 1);
            return inner >= 0 && take(")") ? inner : -1;
        }
        return parse_comparison();
    }

    // Two-character spellings are tried before one-character ones, so "<=" is not read as "<"
    // followed by a value starting with "=". A lone "=" also means equal.
    bool parse_operator(Op &op) {
        skip_spaces();
        struct Spelling { const char *text; Op op; };
        static const Spelling spellings[] = {{"==", Op::equal}, {"!=", Op::not_equal}, {"<=", Op::less_equal},
                                             {">=", Op::greater_equal}, {"=", Op::equal}, {"<", Op::less},
                                             {">", Op::greater}};
        for (const Spelling &spelling : spellings)
            if (take(spelling.text)) {
                op = spelling.op;
                return true;
            }
        return false;
    }

    // A bare word: up to a character that ends words.
    bool parse_word(char *out) {
        skip_spaces();
        size_t length = 0;
        while (!ends_word(*cursor_)) {
            // word_capacity counts the terminating NUL. A longer word fails the parse rather than
            // being truncated.
            if (length + 1 == word_capacity) return false;
            out[length++] = *cursor_++;
        }
        out[length] = 0;
        return length > 0;
    }

    // The value: its text with escapes resolved, and the wildcard pattern
    // where '*' and '?' stand for themselves only when escaped.
    bool parse_value(Node &node) {
        skip_spaces();
        size_t length = 0, pattern_length = 0;
        // One character can add two bytes to the pattern, so room for both is checked. Example:
        // quoted "a\*b" gives text a*b and pattern a\*b with wildcard false, while unquoted a*b
        // sets wildcard. A backslash, escaped or not, always becomes two backslashes in the
        // pattern.
        auto put = [&](char c, bool escaped) {
            if (length + 1 >= word_capacity || pattern_length + 2 >= word_capacity) return false;
            node.text[length++] = c;
            bool special = c == '*' || c == '?' || c == '\\';
            if (special && escaped) node.pattern[pattern_length++] = '\\';
            if (special && !escaped && c != '\\') node.wildcard = true;
            if (c == '\\' && !escaped) node.pattern[pattern_length++] = '\\';
            node.pattern[pattern_length++] = c;
            return true;
        };
        char quote = *cursor_;
        if (quote == '"' || quote == '\'') {
            cursor_++;
            // Backslash escapes exist only in quoted values. A missing closing quote, or a
            // backslash just before the end of the text, fails the parse.
            while (*cursor_ != quote) {
                if (*cursor_ == 0) return false;
                bool escaped = *cursor_ == '\\';
                if (escaped && *++cursor_ == 0) return false;
                if (!put(*cursor_++, escaped)) return false;
            }
            cursor_++;
        } else {
            if (ends_word(*cursor_)) return false;
            while (!ends_word(*cursor_))
                if (!put(*cursor_++, false)) return false;
        }
        node.text[length] = 0;
        node.text_length = (uint16_t)length;
        node.pattern[pattern_length] = 0;
        return true;
    }

    int parse_comparison() {
        // The leaf is allocated before its text is parsed. On failure the slot stays used, but the
        // whole parse fails anyway.
        int index = new_node(NodeKind::compare, -1, -1);
        if (index < 0) return -1;
        Node &node = tree_.nodes[index];
        if (!parse_word(node.attribute) || !parse_operator(node.op) || !parse_value(node)) return -1;
        return index;
    }
};

// Numbers of the query text: decimal or 0x hexadecimal integers, and
// decimal fractions with an exponent for floating types.
bool parse_unsigned(const char *text, uint64_t &value) {
    // No sign is accepted, and "" is rejected. "0x" alone is read as decimal and fails at 'x'. The
    // overflow check runs before multiplying: 18446744073709551615 passes, because (max-5)/10 is
    // not below the prefix 1844674407370955161, while ...616 fails.
    value = 0;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && text[2]) {
        base = 16;
        text += 2;
    }
    if (!*text) return false;
    for (; *text; text++) {
        int digit = *text >= '0' && *text <= '9' ? *text - '0'
                    : *text >= 'a' && *text <= 'f' ? *text - 'a' + 10
                    : *text >= 'A' && *text <= 'F' ? *text - 'A' + 10 : 99;
        if (digit >= base || value > (~0ull - (uint64_t)digit) / (uint64_t)base) return false;
        value = value * (uint64_t)base + (uint64_t)digit;
    }
    return true;
}

bool parse_signed(const char *text, int64_t &value) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    uint64_t magnitude;
    // A negative value may reach 2^63, so "-9223372036854775808" is accepted. It is negated in
    // unsigned arithmetic before the cast.
    if (!parse_unsigned(text, magnitude) || magnitude > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull))
        return false;
    value = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
    return true;
}

// All digits are accumulated as an integer, and each fraction digit lowers the exponent. Example:
// "1.25e2" gives 125 with exponent -2+2=0, so the result is 125. Both ".5" and "-.5" parse, but
// "." does not. Any character after the exponent digits fails inside parse_signed.
bool parse_floating(const char *text, double &value) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    double result = 0;
    int digits = 0, exponent = 0;
    for (; *text >= '0' && *text <= '9'; text++, digits++) result = result * 10 + (*text - '0');
    if (*text == '.')
        for (text++; *text >= '0' && *text <= '9'; text++, digits++, exponent--) result = result * 10 + (*text - '0');
    if (digits == 0) return false;
    if (*text == 'e' || *text == 'E') {
        int64_t written;
        if (!parse_signed(text + 1, written) || written > 400 || written < -400) return false;
        exponent += (int)written;
        text += strlen(text);
    }
    if (*text) return false;
    // Scaling is done by repeated multiplication or division by ten. The ±400 limit on the written
    // exponent bounds these loops.
    for (; exponent > 0; exponent--) result *= 10;
    for (; exponent < 0; exponent++) result /= 10;
    value = negative ? -result : result;
    return true;
}

// ATTR_TYPE_TIME is compared as a 4-byte signed number. At comparison time a stored value must be
// exactly value_width bytes long.
int32_t bind_comparison(Node &node, uint32_t type) {
    node.type = type;
    switch (type) {
    case ATTR_TYPE_INT32: case ATTR_TYPE_INT64: case ATTR_TYPE_TIME:
        node.value_kind = ValueKind::signed_number;
        node.value_width = type == ATTR_TYPE_INT64 ? 8 : 4;
        return parse_signed(node.text, node.signed_value) ? 0 : ERR_BAD_VALUE;
    case ATTR_TYPE_UINT32: case ATTR_TYPE_UINT64:
        node.value_kind = ValueKind::unsigned_number;
        node.value_width = type == ATTR_TYPE_UINT64 ? 8 : 4;
        return parse_unsigned(node.text, node.unsigned_value) ? 0 : ERR_BAD_VALUE;
    case ATTR_TYPE_FLOAT: case ATTR_TYPE_DOUBLE:
        node.value_kind = ValueKind::floating;
        node.value_width = type == ATTR_TYPE_DOUBLE ? 8 : 4;
        return parse_floating(node.text, node.floating_value) ? 0 : ERR_BAD_VALUE;
    default:
        node.value_kind = ValueKind::text;  // text and bytes of any other type
        return 0;
    }
}

// -1, 0 or 1 as the stored value is below, equal to or above the query's.
int order_of(const Node &node, const uint8_t *value, uint32_t length, bool &comparable) {
    comparable = true;
    auto sign = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    switch (node.value_kind) {
    case ValueKind::text: {
        // Text values may carry their terminating NUL.
        if (length && value[length - 1] == 0) length--;
        size_t shorter = length < node.text_length ? length : node.text_length;
        int order = memcmp(value, node.text, shorter);
        return order ? sign(order, 0) : sign((size_t)length, (size_t)node.text_length);
    }
    case ValueKind::signed_number:
        if (length != node.value_width) break;
        if (length == 4) {
            int32_t stored;
            memcpy(&stored, value, 4);
            return sign((int64_t)stored, node.signed_value);
        } else {
            int64_t stored;
            memcpy(&stored, value, 8);
            return sign(stored, node.signed_value);
        }
    case ValueKind::unsigned_number:
        if (length != node.value_width) break;
        if (length == 4) {
            uint32_t stored;
            memcpy(&stored, value, 4);
            return sign((uint64_t)stored, node.unsigned_value);
        } else {
            uint64_t stored;
            memcpy(&stored, value, 8);
            return sign(stored, node.unsigned_value);
        }
    case ValueKind::floating:
        if (length != node.value_width) break;
        if (length == 4) {
            float stored;
            memcpy(&stored, value, 4);
            // A stored NaN makes the value not comparable, so every operator, "!=" included,
            // yields false.
            if (stored != stored) break;
            return sign((double)stored, node.floating_value);
        } else {
            double stored;
            memcpy(&stored, value, 8);
            if (stored != stored) break;
            return sign(stored, node.floating_value);
        }
    }
    comparable = false;
    return 0;
}

bool compare(const Node &node, const uint8_t *value, uint32_t length) {
    // Only "==" and "!=" use the pattern. "<" and the other orderings compare the raw text,
    // including any '*' or '?'.
    if (node.value_kind == ValueKind::text && node.wildcard && (node.op == Op::equal || node.op == Op::not_equal)) {
        if (length && value[length - 1] == 0) length--;
        bool matched = wildcard_match(node.pattern, (const char *)value, length);
        return node.op == Op::equal ? matched : !matched;
    }
    bool comparable;
    int order = order_of(node, value, length, comparable);
    // A stored value of the wrong width or a NaN fails every operator, "!=" included; only an
    // enclosing negate can turn it true.
    if (!comparable) return false;
    switch (node.op) {
    case Op::equal: return order == 0;
    case Op::not_equal: return order != 0;
    case Op::less: return order < 0;
    case Op::greater: return order > 0;
    case Op::less_equal: return order <= 0;
    case Op::greater_equal: return order >= 0;
    }
    return false;
}

bool evaluate(const Tree &tree, int index, ValueOf value_of, void *context) {
    const Node &node = tree.nodes[index];
    switch (node.kind) {
    // Evaluation short-circuits, so value_of is not called for the right side once the left side
    // decides the result.
    case NodeKind::all: return evaluate(tree, node.left, value_of, context) && evaluate(tree, node.right, value_of, context);
    case NodeKind::any: return evaluate(tree, node.left, value_of, context) || evaluate(tree, node.right, value_of, context);
    case NodeKind::negate: return !evaluate(tree, node.left, value_of, context);
    case NodeKind::compare: {
        const uint8_t *value;
        uint32_t length;
        return value_of(context, node, value, length) && compare(node, value, length);
    }
    }
    return false;
}

}  // namespace

int32_t parse(const char *text, Tree &tree) {
    if (!text) return ERR_BAD_ADDRESS;
    return Parser(text, tree).run();
}

// Stops at the first failing lookup or number conversion and returns its status; nodes bound
// before that keep their types.
int32_t bind_types(Tree &tree, TypeOf type_of, void *context) {
    for (int i = 0; i < tree.count; i++) {
        Node &node = tree.nodes[i];
        if (node.kind != NodeKind::compare) continue;
        uint32_t type;
        int32_t status = type_of(context, node.attribute, type);
        if (status < 0) return status;
        status = bind_comparison(node, type);
        if (status < 0) return status;
    }
    return 0;
}

bool matches(const Tree &tree, ValueOf value_of, void *context) {
    return evaluate(tree, tree.root, value_of, context);
}

// Iterative matching with one point to return to for the latest '*'.
bool wildcard_match(const char *pattern, const char *text, size_t length) {
    // On a mismatch, matching returns to just after the latest '*' and that star absorbs one more
    // text character. Example: for "a*c" against "abc", 'c' fails on 'b', so the star takes 'b'
    // and then 'c' matches. Text is bounded by length and needs no NUL.
    size_t at = 0;
    const char *star = nullptr;
    size_t star_at = 0;
    while (at < length) {
        char p = *pattern;
        if (p == '*') {
            star = ++pattern;
            star_at = at;
            continue;
        }
        // A backslash escapes the next pattern character. A lone trailing backslash is compared as
        // a literal backslash.
        bool escaped = p == '\\' && pattern[1];
        char literal = escaped ? pattern[1] : p;
        if (p && ((p == '?' && !escaped) || literal == text[at])) {
            pattern += escaped ? 2 : 1;
            at++;
            continue;
        }
        if (!star) return false;
        pattern = star;
        at = ++star_at;
    }
    while (*pattern == '*') pattern++;
    // Trailing stars match an empty rest; any other pattern left over means no match.
    return *pattern == 0;
}

}  // namespace query
