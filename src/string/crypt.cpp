// crypt: the traditional DES-based password hash. The key's first eight
// characters (low seven bits each) are the DES key, the salt's first two
// characters pick 12 pairs of bits of the DES expansion to swap, and a
// block of zero bits is encrypted 25 times with that salted DES. The
// result is the two salt characters and the 64-bit block in 11 characters
// of the alphabet "./0-9A-Za-z", in one team-wide buffer.
//
// The work is table-driven. The two halves of the block are kept in their
// expanded form (the 48 bits that the expansion makes of 32), so a round
// needs no expansion of its own: four tables, built on the first call from
// the standard DES tables, give for each pair of S-box inputs the output of
// the two S-boxes already permuted and expanded for the next round. The
// salt's swaps act on the expanded half right before the round key is
// mixed in.
//
// An expanded half is two words. The expansion's 48 bits form eight groups
// of six, each group the input of one S-box with its first bit highest;
// word 0 holds groups 0 to 3 and word 1 groups 4 to 7, in the same places:
//   bits 22..27 group 0 (4)   bits 16..21 group 1 (5)
//   bits  6..11 group 2 (6)   bits  0..5  group 3 (7)
// so that the top twelve bits and the low twelve bits of each word index
// the tables directly, and expansion bit i and bit i + 24, the pairs the
// salt swaps, lie in the same place of the two words.
//
// The tables, the buffer and the result are team-wide and unlocked:
// concurrent calls must be serialised by the caller.
#include "string/des_tables.h"
#include <string.h>
#include <unistd.h>

namespace {

struct Expanded {
    uint32_t words[2];
};

constexpr int group_shift[4] = {22, 16, 6, 0};
constexpr int result_length = 13;
constexpr int iterations = 25;

// For each S-box pair (1-2, 3-4, 5-6, 7-8) and each 12-bit pair of inputs:
// the pair's outputs, permuted and expanded.
Expanded round_tables[4][4096];
// Permuted choice 1 by key character: C and D bits of each 7-bit value.
uint32_t choice_1_c[8][128], choice_1_d[8][128];
// Permuted choice 2 by seven-bit pieces of C (word 0) and of D (word 1).
uint32_t choice_2_c[4][128], choice_2_d[4][128];
// The final permutation by expanded group: index half * 8 + group, then
// the group's middle four bits (the four bits of the half it carries).
uint64_t final_permutation[16][16];
bool tables_ready;

char result[result_length + 1];

constexpr uint32_t bit_of_32(int number) { return 1u << (32 - number); }
constexpr uint64_t bit_of_64(int number) { return 1ull << (64 - number); }

// Where expansion bit `index` (0..47) lives in an expanded half.
uint32_t expanded_bit(int index, int &word) {
    int group = index / 6;
    word = group / 4;
    return 1u << (group_shift[group % 4] + 5 - index % 6);
}

// The expansion of a 32-bit half (bit 1 highest).
Expanded expand(uint32_t half) {
    Expanded expanded = {{0, 0}};
    for (int index = 0; index < 48; index++) {
        int word;
        uint32_t bit = expanded_bit(index, word);
        if (half & bit_of_32(des::expansion[index])) expanded.words[word] |= bit;
    }
    return expanded;
}

uint32_t permute_s_box_outputs(uint32_t outputs) {
    uint32_t permuted = 0;
    for (int index = 0; index < 32; index++)
        if (outputs & bit_of_32(des::permutation[index])) permuted |= bit_of_32(index + 1);
    return permuted;
}

int s_box(int box, int input) {
    int row = ((input >> 4) & 2) | (input & 1);
    int column = (input >> 1) & 15;
    return des::s_boxes[box][row * 16 + column];
}

void build_round_tables() {
    // What one S-box's four output bits become once permuted and expanded.
    Expanded single[8][16];
    for (int box = 0; box < 8; box++)
        for (int output = 0; output < 16; output++)
            single[box][output] = expand(permute_s_box_outputs((uint32_t)output << (28 - 4 * box)));

    for (int pair = 0; pair < 4; pair++) {
        for (int index = 0; index < 4096; index++) {
            const Expanded &first = single[2 * pair][s_box(2 * pair, index >> 6)];
            const Expanded &second = single[2 * pair + 1][s_box(2 * pair + 1, index & 63)];
            round_tables[pair][index].words[0] = first.words[0] ^ second.words[0];
            round_tables[pair][index].words[1] = first.words[1] ^ second.words[1];
        }
    }
}

void build_key_tables() {
    // Key byte i holds key bits 8i+1..8i+8: the character's bits 6..0
    // first, the parity bit (never chosen) last.
    for (int choice = 0; choice < 56; choice++) {
        int key_bit = des::permuted_choice_1[choice] - 1;
        int character = key_bit / 8;
        int character_bit = 6 - key_bit % 8;
        if (character_bit < 0) continue;
        for (int value = 0; value < 128; value++) {
            if (!(value & (1 << character_bit))) continue;
            if (choice < 28)
                choice_1_c[character][value] |= 1u << (27 - choice);
            else
                choice_1_d[character][value] |= 1u << (55 - choice);
        }
    }
    // C and D are 28-bit words, their bit 1 at bit 27; a piece is seven
    // of their bits, the first highest.
    for (int key_index = 0; key_index < 48; key_index++) {
        int source = des::permuted_choice_2[key_index] - 1;
        if (key_index >= 24) source -= 28;
        int piece = source / 7;
        int piece_bit = 6 - source % 7;
        int word;
        uint32_t bit = expanded_bit(key_index, word);
        uint32_t(*table)[128] = word == 0 ? choice_2_c : choice_2_d;
        for (int value = 0; value < 128; value++)
            if (value & (1 << piece_bit)) table[piece][value] |= bit;
    }
}

void build_final_permutation() {
    // The final permutation undoes the initial one: bit p of the block
    // before it becomes the bit numbered by the initial permutation's entry p.
    for (int half = 0; half < 2; half++)
        for (int group = 0; group < 8; group++)
            for (int value = 0; value < 16; value++) {
                uint64_t bits = 0;
                for (int offset = 0; offset < 4; offset++) {
                    if (!(value & (8 >> offset))) continue;
                    int block_bit = half * 32 + group * 4 + offset + 1;
                    bits |= bit_of_64(des::initial_permutation[block_bit - 1]);
                }
                final_permutation[half * 8 + group][value] = bits;
            }
}

void build_tables() {
    build_round_tables();
    build_key_tables();
    build_final_permutation();
    tables_ready = true;
}

// A salt or output character's value: the alphabet's order for the
// alphabet's characters; any other character (the system's char is
// signed) by the same rule, keeping its low six bits.
uint32_t character_value(char character) {
    int value = character < 'A' ? character - 46 : character < 'a' ? character - 53 : character - 59;
    return (uint32_t)value & 63;
}

char alphabet_character(uint32_t value) {
    if (value < 12) return (char)('.' + value);
    if (value < 38) return (char)('A' + value - 12);
    return (char)('a' + value - 38);
}

// The places of the pairs the salt swaps: salt bit 6c + j (bit j of
// character c's value) swaps expansion bits 6c + j and 6c + j + 24.
uint32_t salt_swaps(char first, char second) {
    uint32_t value = character_value(first) | character_value(second) << 6;
    uint32_t swaps = 0;
    for (int index = 0; index < 12; index++) {
        int word;
        if (value & (1u << index)) swaps |= expanded_bit(index, word);
    }
    return swaps;
}

uint32_t rotate_28(uint32_t value, int count) { return ((value << count) | (value >> (28 - count))) & 0x0FFFFFFF; }

void make_round_keys(const char *key, Expanded keys[16]) {
    uint32_t c = 0, d = 0;
    for (int index = 0; index < 8 && key[index] != '\0'; index++) {
        int value = key[index] & 0x7F;
        c |= choice_1_c[index][value];
        d |= choice_1_d[index][value];
    }
    for (int round = 0; round < 16; round++) {
        c = rotate_28(c, des::key_shifts[round]);
        d = rotate_28(d, des::key_shifts[round]);
        keys[round].words[0] = choice_2_c[0][c >> 21] | choice_2_c[1][(c >> 14) & 127] |
                               choice_2_c[2][(c >> 7) & 127] | choice_2_c[3][c & 127];
        keys[round].words[1] = choice_2_d[0][d >> 21] | choice_2_d[1][(d >> 14) & 127] |
                               choice_2_d[2][(d >> 7) & 127] | choice_2_d[3][d & 127];
    }
}

// One round: the expanded `right`, salted and keyed, through the tables
// into `left`.
inline void round(uint32_t &left0, uint32_t &left1, uint32_t right0, uint32_t right1, const Expanded &key,
                  uint32_t swaps) {
    uint32_t swapped = (right0 ^ right1) & swaps;
    uint32_t input0 = right0 ^ swapped ^ key.words[0];
    uint32_t input1 = right1 ^ swapped ^ key.words[1];
    const Expanded &a = round_tables[0][input0 >> 16];
    const Expanded &b = round_tables[1][input0 & 0xFFF];
    const Expanded &c = round_tables[2][input1 >> 16];
    const Expanded &d = round_tables[3][input1 & 0xFFF];
    left0 ^= a.words[0] ^ b.words[0] ^ c.words[0] ^ d.words[0];
    left1 ^= a.words[1] ^ b.words[1] ^ c.words[1] ^ d.words[1];
}

// The block after the final permutation, from its expanded halves.
uint64_t final_block(const uint32_t halves[2][2]) {
    uint64_t block = 0;
    for (int half = 0; half < 2; half++)
        for (int group = 0; group < 8; group++) {
            uint32_t bits = halves[half][group / 4] >> group_shift[group % 4];
            block |= final_permutation[half * 8 + group][(bits >> 1) & 15];
        }
    return block;
}

}  // namespace

extern "C" char *crypt(const char *key, const char *salt) {
    if (!tables_ready) build_tables();
    if (key == nullptr) key = "";
    if (salt == nullptr) salt = "";

    // The second salt character is read only when the first is not the end.
    char first = salt[0];
    char second = first != '\0' ? salt[1] : '\0';
    uint32_t swaps = salt_swaps(first, second);

    Expanded keys[16];
    make_round_keys(key, keys);

    uint32_t left0 = 0, left1 = 0, right0 = 0, right1 = 0;
    for (int iteration = 0; iteration < iterations; iteration++) {
        for (int round_index = 0; round_index < 16; round_index += 2) {
            round(left0, left1, right0, right1, keys[round_index], swaps);
            round(right0, right1, left0, left1, keys[round_index + 1], swaps);
        }
        // The halves trade places at the end of each encryption; the final
        // and initial permutations between two encryptions cancel.
        uint32_t held0 = left0, held1 = left1;
        left0 = right0, left1 = right1;
        right0 = held0, right1 = held1;
    }
    const uint32_t halves[2][2] = {{left0, left1}, {right0, right1}};
    uint64_t block = final_block(halves);

    result[0] = first;
    result[1] = second != '\0' ? second : first;
    for (int index = 0; index < 10; index++) result[2 + index] = alphabet_character((block >> (58 - 6 * index)) & 63);
    result[12] = alphabet_character((block << 2) & 63);
    result[13] = '\0';
    return result;
}
