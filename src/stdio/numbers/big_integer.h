// A fixed-size unsigned big integer, enough for the exact comparisons of
// the decimal-to-binary conversion: a value of up to 32 decimal digits
// times 10^340, or a 54-bit odd number times 2^1130 (about 1300 bits).
#pragma once
#include <stdint.h>

// Words are little-endian in base 2^32 and length_ counts the words in use; the operations keep
// the top word non-zero, which compare relies on to order by length first.
class BigInteger {
public:
    static constexpr int capacity = 48;  // 32-bit words, 1536 bits

    explicit BigInteger(uint64_t value) {
        words_[0] = (uint32_t)value;
        words_[1] = (uint32_t)(value >> 32);
        // Zero has length 0: value 5 gives one word, 2^32 gives two, with words_[0] = 0 and
        // words_[1] = 1.
        length_ = words_[1] ? 2 : (words_[0] ? 1 : 0);
    }

    // Copies only the words in use.
    BigInteger(const BigInteger &other) : length_(other.length_) {
        for (int i = 0; i < length_; i++) words_[i] = other.words_[i];
    }
    BigInteger &operator=(const BigInteger &) = delete;

    // The carry always fits in 32 bits, since (2^32 - 1)^2 + 2 x (2^32 - 1) < 2^64. On zero the
    // loop does not run and a non-zero addend becomes the single word, which is how
    // digits_as_integer builds from BigInteger(0).
    void multiply_add(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (int i = 0; i < length_; i++) {
            uint64_t product = (uint64_t)words_[i] * factor + carry;
            words_[i] = (uint32_t)product;
            carry = product >> 32;
        }
        if (carry) words_[length_++] = (uint32_t)carry;
    }

    void multiply_power_of_five(int exponent) {
        // 5^13 is the largest power of five below 2^32; exponent 30 multiplies by it twice, then
        // by 5^4 = 625.
        constexpr uint32_t five_to_13 = 1220703125;
        for (; exponent >= 13; exponent -= 13) multiply_add(five_to_13, 0);
        uint32_t rest = 1;
        for (; exponent > 0; exponent--) rest *= 5;
        if (rest != 1) multiply_add(rest, 0);
    }

    // Bits move within words first, then whole words move up: a shift of 40 is 8 bits and then one
    // word.
    void shift_left(int bits) {
        if (length_ == 0 || bits == 0) return;
        int word_shift = bits / 32, bit_shift = bits % 32;
        if (bit_shift) {
            uint32_t carry = 0;
            for (int i = 0; i < length_; i++) {
                uint32_t word = words_[i];
                words_[i] = (word << bit_shift) | carry;
                carry = word >> (32 - bit_shift);
            }
            if (carry) words_[length_++] = carry;
        }
        if (word_shift) {
            // Top down, so that no word is overwritten before it has moved.
            for (int i = length_ - 1; i >= 0; i--) words_[i + word_shift] = words_[i];
            for (int i = 0; i < word_shift; i++) words_[i] = 0;
            length_ += word_shift;
        }
    }

    void add(const BigInteger &other) {
        uint64_t carry = 0;
        int length = length_ > other.length_ ? length_ : other.length_;
        for (int i = 0; i < length; i++) {
            uint64_t sum = carry + (i < length_ ? words_[i] : 0) + (i < other.length_ ? other.words_[i] : 0);
            words_[i] = (uint32_t)sum;
            carry = sum >> 32;
        }
        length_ = length;
        if (carry) words_[length_++] = (uint32_t)carry;
    }

    // A factor of high x 2^32 + low: the copy takes high, moved up one word, this takes low, and
    // the two are added.
    void multiply(uint64_t factor) {
        uint32_t high_factor = (uint32_t)(factor >> 32);
        if (high_factor == 0) {
            multiply_add((uint32_t)factor, 0);
            return;
        }
        BigInteger high(*this);
        high.multiply_add(high_factor, 0);
        high.shift_left(32);
        multiply_add((uint32_t)factor, 0);
        add(high);
    }

    // this - other, for other not larger than this.
    void subtract(const BigInteger &other) {
        // The borrow is 0 or 1 and is cleared by the end when other is not larger; trimming the
        // zero top words afterwards keeps compare's length test valid.
        int64_t borrow = 0;
        for (int i = 0; i < length_; i++) {
            int64_t difference = (int64_t)words_[i] - (i < other.length_ ? other.words_[i] : 0) - borrow;
            words_[i] = (uint32_t)difference;
            borrow = difference < 0;
        }
        while (length_ > 0 && words_[length_ - 1] == 0) length_--;
    }

    // -1, 0 or 1 as this is smaller than, equal to or larger than other.
    int compare(const BigInteger &other) const {
        if (length_ != other.length_) return length_ < other.length_ ? -1 : 1;
        for (int i = length_ - 1; i >= 0; i--)
            if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
        return 0;
    }

private:
    uint32_t words_[capacity];
    int length_;
};
