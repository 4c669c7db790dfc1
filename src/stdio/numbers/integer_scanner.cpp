// The integer scanner: optional white space, a sign, a base prefix (0 for
// octal, 0x for hexadecimal where the base allows), then digits of the
// base. One rule serves 32-bit and 64-bit values; a value that does not fit
// wraps and raises the overflow flag.
#include "stdio/numbers/scan_results.h"
#include <ctype.h>

namespace {

constexpr int not_a_digit = 99;

int digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return not_a_digit;
}

// One field being read: the character in hand and the counts.
template <class Reader>
struct Field {
    Reader &reader;
    int32_t width;
    int32_t consumed = 0;
    int c;

    Field(Reader &source, int32_t limit) : reader(source), width(limit), c(source.get()) {}
    // Takes the character in hand; reads the next one while the width lasts.
    void consume() {
        consumed++;
        c = consumed >= width ? not_read : reader.get();
    }
    void give_back_read_ahead() {
        if (c >= 0) reader.give_back(c);
    }
};

template <class Unsigned, class Reader>
IntegerScan<Unsigned> scan(Reader &reader, int base, int32_t width) {
    IntegerScan<Unsigned> result{};
    if (base < 0 || base == 1 || base > 36 || width < 1) return result;

    Field<Reader> field(reader, width);
    int32_t skipped = 0;
    while (field.c >= 0 && isspace(field.c)) {
        skipped++;
        field.c = reader.get();
    }
    if (field.c == '+') {
        field.consume();
    } else if (field.c == '-') {
        result.negative = true;
        field.consume();
    }

    int32_t valid = 0;   // consumed characters up to the end of the longest number
    bool need_digit = true;
    if ((base == 0 || base == 16) && field.c == '0') {
        field.consume();
        valid = field.consumed;
        need_digit = false;
        if (field.c == 'x' || field.c == 'X') {
            field.consume();
            base = 16;
            need_digit = true;
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0) base = 10;

    const Unsigned largest = (Unsigned)~(Unsigned)0;
    const Unsigned digit_limit = largest / (Unsigned)base;
    Unsigned value = 0;
    int digit;
    while (field.c >= 0 && (digit = digit_value(field.c)) < base) {
        if (value > digit_limit) result.overflow = true;
        value *= (Unsigned)base;
        if ((Unsigned)digit > largest - value) result.overflow = true;
        value += (Unsigned)digit;
        field.consume();
        valid = field.consumed;
        need_digit = false;
    }
    field.give_back_read_ahead();

    result.consumed = field.consumed + skipped;
    result.complete = !need_digit;
    if (valid == 0) {
        result.negative = false;
        result.overflow = false;
        return result;
    }
    result.value = value;
    result.used = valid + skipped;
    return result;
}

}  // namespace

IntegerScan<uint32_t> scan_integer32(StreamReader &reader, int base, int32_t width) {
    return scan<uint32_t>(reader, base, width);
}
IntegerScan<uint32_t> scan_integer32(TextReader &reader, int base, int32_t width) {
    return scan<uint32_t>(reader, base, width);
}
IntegerScan<uint64_t> scan_integer64(StreamReader &reader, int base, int32_t width) {
    return scan<uint64_t>(reader, base, width);
}
IntegerScan<uint64_t> scan_integer64(TextReader &reader, int base, int32_t width) {
    return scan<uint64_t>(reader, base, width);
}
