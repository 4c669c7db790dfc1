/* The DES password hash: reference results of the traditional algorithm,
 * the salt rules (characters outside the alphabet act as the alphabet
 * character with the same low six bits of their value, a one-character salt
 * is repeated in the output), keys cut at eight characters and seven bits,
 * and inputs never read past their terminator. */
#include "harness.h"
#include <string.h>
#include <unistd.h>

static const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

static int in_alphabet(char c)
{
    return c != 0 && strchr(alphabet, c) != NULL;
}

/* The value rule of salt characters: the alphabet character standing for
 * the same six bits. Characters are the system's (signed) char. */
static char alphabet_equivalent(char c)
{
    int value = c < 'A' ? c - 46 : c < 'a' ? c - 53 : c - 59;
    return alphabet[value & 63];
}

static char copy[14];
static const char *hash(const char *key, const char *salt)
{
    memcpy(copy, crypt(key, salt), sizeof copy);
    return copy;
}

static void reference_results(void)
{
    /* Results of the traditional algorithm, from the host's own crypt. */
    static const struct {
        const char *key, *salt, *result;
    } cases[] = {
        {"test", "ab", "abgOeLfPimXQo"},
        {"", "..", "..X8NBuQ4l6uQ"},
        {"a", "zz", "zzJZ5PtvFqi9o"},
        {"password", "/9", "/9qua3Q0m0i3o"},
        {"abcdefgh", "AZ", "AZi8sE1trARfs"},
        {"abcdefghijkl", "a.", "a.RROy2XuNA66"},
        {"Mississippi", "Mi", "MimOwq8r/KWiI"},
        {"x", "x/", "x/NjL6MbdcxrY"},
        {"ZZZZZZZZ", "zZ", "zZee6sYSm.FqU"},
        {"0123456", "09", "09omok7RlK0lY"},
        {"~!@#$%^&", "./", "./uVZNT8AGBGQ"},
        /* Only the first two salt characters count. */
        {"test", "abgOeLfPimXQo", "abgOeLfPimXQo"},
    };
    harness_group("reference results");
    for (size_t i = 0; i < COUNT_OF(cases); i++)
        CHECK_TEXT(crypt(cases[i].key, cases[i].salt), cases[i].result);
    /* The result lives in one buffer that every call overwrites. */
    CHECK(crypt("a", "ab") == crypt("b", "cd"));
}

/* Whether two calls give the same result (from the salt characters on when
 * `from` is 2). */
static int same_result(const char *key_a, const char *salt_a, const char *key_b, const char *salt_b, int from)
{
    char first[14];
    memcpy(first, crypt(key_a, salt_a), sizeof first);
    return memcmp(first + from, crypt(key_b, salt_b) + from, sizeof first - from) == 0;
}

static void key_and_salt_rules(void)
{
    harness_group("keys and salts");
    /* Eight characters of seven bits each. */
    CHECK(same_result("abcdefghXYZ", "ab", "abcdefgh", "ab", 0));
    CHECK(same_result("\xE1\xE2\xE3", "ab", "abc", "ab", 0));
    CHECK(!same_result("abcdefg", "ab", "abcdefgh", "ab", 0));

    /* Salt characters outside the alphabet: their low six bits. */
    static const char *const odd_salts[] = {"!~", "\xE1\xFF", " {", "\x01\x7F", "@`"};
    for (size_t i = 0; i < COUNT_OF(odd_salts); i++) {
        const char *salt = odd_salts[i];
        char equivalent[3] = {alphabet_equivalent(salt[0]), alphabet_equivalent(salt[1]), 0};
        hash("secret", salt);
        CHECK(copy[0] == salt[0] && copy[1] == salt[1]);
        CHECK(same_result("secret", salt, "secret", equivalent, 2));
    }

    /* A one-character salt: the character twice in the output; the
     * missing second character counts as the end's value (NUL, -46). */
    hash("secret", "a");
    CHECK_EQ(strlen(copy), 13);
    CHECK(copy[0] == 'a' && copy[1] == 'a');
    CHECK(same_result("secret", "a", "secret", "aG", 2));

    /* An empty salt gives an empty text (its first character is the end)
     * and no byte after the terminator is read. */
    char salt_a[3] = {0, 'Q', 'R'}, salt_b[3] = {0, 'x', 'y'};
    hash("secret", salt_a);
    CHECK(copy[0] == 0 && copy[1] == 0);
    CHECK(same_result("secret", salt_a, "secret", salt_b, 0));
    char one_a[3] = {'q', 0, 'R'}, one_b[3] = {'q', 0, 'z'};
    CHECK(same_result("secret", one_a, "secret", one_b, 0));
    char key_a[6] = {'k', 'e', 'y', 0, 'Q', 'R'}, key_b[6] = {'k', 'e', 'y', 0, 'x', 'y'};
    CHECK(same_result(key_a, "ab", key_b, "ab", 0));

    /* Null texts are empty ones. */
    CHECK(same_result(NULL, "ab", "", "ab", 0));

    /* The same salt again, and salts alternating, give the same results. */
    char first[14], second[14];
    memcpy(first, crypt("one", "xy"), 14);
    memcpy(second, crypt("two", "xy"), 14);
    CHECK_TEXT(hash("one", "xy"), first);
    crypt("one", "AB");
    CHECK_TEXT(hash("two", "xy"), second);
    crypt("two", "..");
    CHECK_TEXT(hash("one", "xy"), first);
}

static uint32_t seed = 0x9E3779B9;
static uint32_t next_random(void)
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

/* Random keys and salts of any bytes: the shape of every result, the salt
 * rule, and bytes after the terminators that never change anything. */
static void random_inputs(void)
{
    harness_group("random keys and salts");
    int failures = 0;
    for (int round = 0; round < 400; round++) {
        char key[16], salt[4], other_key[16], other_salt[4];
        int key_length = next_random() % 12;
        for (int i = 0; i < 16; i++)
            key[i] = (char)(1 + next_random() % 255);
        key[key_length] = 0;
        for (int i = 0; i < 4; i++)
            salt[i] = (char)(1 + next_random() % 255);
        salt[next_random() % 3] = 0;
        memcpy(other_key, key, sizeof key);
        memcpy(other_salt, salt, sizeof salt);
        for (int i = key_length + 1; i < 16; i++)
            other_key[i] ^= 0x55;
        for (int i = (int)strlen(salt) + 1; i < 4; i++)
            other_salt[i] ^= 0x55;

        if (!same_result(key, salt, other_key, other_salt, 0))
            failures++;
        hash(key, salt);
        if (salt[0] == 0)
            continue;
        char second = salt[1] ? salt[1] : salt[0];
        if (strlen(copy) != 13 || copy[0] != salt[0] || copy[1] != second)
            failures++;
        for (int i = 2; i < 13; i++)
            if (!in_alphabet(copy[i]))
                failures++;
        /* The last character carries four bits, shifted left by two. */
        if ((strchr(alphabet, copy[12]) - alphabet) % 4 != 0)
            failures++;
        char equivalent[3] = {alphabet_equivalent(salt[0]), alphabet_equivalent(salt[1]), 0};
        if (!same_result(key, salt, key, equivalent, 2))
            failures++;
    }
    CHECK_EQ(failures, 0);
}

int main(void)
{
    reference_results();
    key_and_salt_rules();
    random_inputs();
    return harness_finish();
}
