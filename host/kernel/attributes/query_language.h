// The query language: comparisons of attribute values joined by && and ||,
// negated by !, grouped by parentheses.
//
//     query      := or
//     or         := and { "||" and }
//     and        := unary { "&&" unary }
//     unary      := "!" unary | "(" or ")" | comparison
//     comparison := attribute operator value
//     operator   := "==" | "=" | "!=" | "<" | ">" | "<=" | ">="
//     value      := '"' text '"' | "'" text "'" | bare word
//
// Inside quotes a backslash takes the next character as it is. In text
// values compared with == or != the characters * (any run) and ? (any one
// character) are wildcards unless escaped. Values are compared by the type
// of the attribute's index.
#pragma once
#include <stdint.h>
#include <stddef.h>

namespace query {

constexpr int node_capacity = 128;
constexpr size_t text_capacity = 4096;
constexpr size_t word_capacity = 256;

enum class Op : uint8_t { equal, not_equal, less, greater, less_equal, greater_equal };
enum class NodeKind : uint8_t { all, any, negate, compare };
enum class ValueKind : uint8_t { text, signed_number, unsigned_number, floating };

struct Node {
    NodeKind kind;
    int16_t left;   // children; -1 when absent
    int16_t right;
    // Comparisons:
    Op op;
    ValueKind value_kind;
    bool wildcard;  // text with unescaped * or ?
    uint8_t value_width;  // bytes of a number's stored value (4 or 8)
    uint32_t type;        // the index's type
    char attribute[word_capacity];
    char text[word_capacity];   // the value as written, escapes resolved
    uint16_t text_length;
    char pattern[word_capacity];  // for wildcards: '*' '?' and escaped '\'
    int64_t signed_value;
    uint64_t unsigned_value;
    double floating_value;
};

struct Tree {
    Node nodes[node_capacity];
    int count;
    int root;
};

// Parses `text` into `tree`: 0, or "Invalid argument" for a malformed query.
int32_t parse(const char *text, Tree &tree);

// Sets the type of every comparison from its index and turns the values
// into that type: 0, or "Invalid argument" for a value the type cannot
// take. `type_of` answers the index type of an attribute, or a status code.
using TypeOf = int32_t (*)(void *context, const char *attribute, uint32_t &type);
int32_t bind_types(Tree &tree, TypeOf type_of, void *context);

// A node's value of an attribute: false when it has none.
using ValueOf = bool (*)(void *context, const Node &comparison, const uint8_t *&value, uint32_t &length);
bool matches(const Tree &tree, ValueOf value_of, void *context);

// Whether `text` (length bytes) matches a wildcard pattern.
bool wildcard_match(const char *pattern, const char *text, size_t length);

}  // namespace query
