// The integer scanner: optional white space, a sign, a base prefix (0 for
// octal, 0x for hexadecimal where the base allows), then digits of the
// base. One rule serves 32-bit and 64-bit values; a value that does not fit
// wraps and raises the overflow flag.
#include "stdio/numbers/scan_results.h"
#include <ctype.h>

namespace {

constexpr int not_a_digit = 99;

// The digit value of every byte: 0-9, letters 10-35 either case, else 99.
struct DigitTable {
    uint8_t values[256];
    constexpr DigitTable() : values() {
        for (int c = 0; c < 256; c++) {
            values[c] = not_a_digit;
            if (c >= '0' && c <= '9') values[c] = (uint8_t)(c - '0');
            if (c >= 'a' && c <= 'z') values[c] = (uint8_t)(c - 'a' + 10);
            if (c >= 'A' && c <= 'Z') values[c] = (uint8_t)(c - 'A' + 10);
        }
    }
};
constexpr DigitTable digit_table;

int digit_value(int c) { return digit_table.values[c & 0xFF]; }

template <class Unsigned, class Reader>
IntegerScan<Unsigned> scan(Reader &reader, int base, int32_t width) {
    IntegerScan<Unsigned> result{};
    if (base < 0 || base == 1 || base > 36 || width < 1) return result;

    ScanField<Reader> field(reader, width);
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

// The common cases of the text parsers, read straight from the text:
// digits after optional white space and sign, in base 10 (or base 0 when
// the first digit is not 0), or in base 16 (or base 0) after a 0x prefix
// that a hex digit follows. Anything else, and any width limit, is left to
// the general scanner above, whose rules this follows.
template <class Unsigned, unsigned base>
void accumulate(const unsigned char *&next, IntegerScan<Unsigned> &result) {
    constexpr Unsigned largest = (Unsigned)~(Unsigned)0;
    constexpr Unsigned limit = largest / base;
    constexpr unsigned last_digit = (unsigned)(largest % base);
    Unsigned value = 0;
    bool overflow = false;
    unsigned digit;
    while ((digit = (unsigned)digit_value(*next)) < base) {
        if (value > limit || (value == limit && digit > last_digit)) overflow = true;
        value = value * base + digit;
        next++;
    }
    result.value = value;
    result.overflow = overflow;
}

template <class Unsigned>
bool scan_plain_text(TextReader &reader, int base, int32_t width, IntegerScan<Unsigned> &result) {
    if ((base != 10 && base != 16 && base != 0) || width != unlimited_width) return false;
    const unsigned char *start = reader.position(), *next = start;
    while (isspace(*next)) next++;
    bool negative = *next == '-';
    if (*next == '+' || *next == '-') next++;
    bool prefixed = next[0] == '0' && (next[1] == 'x' || next[1] == 'X') && digit_value(next[2]) < 16;
    if (base == 16 || (base == 0 && prefixed)) {
        if (prefixed) next += 2;
        if (digit_value(*next) >= 16) return false;
        accumulate<Unsigned, 16>(next, result);
    } else {
        unsigned first = (unsigned)*next - '0';
        if (first > 9 || (base == 0 && first == 0)) return false;
        accumulate<Unsigned, 10>(next, result);
    }
    reader.move_to(next);
    result.used = result.consumed = (int32_t)(next - start);
    result.negative = negative;
    result.complete = true;
    return true;
}

}  // namespace

IntegerScan<uint32_t> scan_integer32(StreamReader &reader, int base, int32_t width) {
    return scan<uint32_t>(reader, base, width);
}
IntegerScan<uint32_t> scan_integer32(TextReader &reader, int base, int32_t width) {
    IntegerScan<uint32_t> result{};
    if (scan_plain_text(reader, base, width, result)) return result;
    return scan<uint32_t>(reader, base, width);
}
IntegerScan<uint64_t> scan_integer64(StreamReader &reader, int base, int32_t width) {
    return scan<uint64_t>(reader, base, width);
}
IntegerScan<uint64_t> scan_integer64(TextReader &reader, int base, int32_t width) {
    IntegerScan<uint64_t> result{};
    if (scan_plain_text(reader, base, width, result)) return result;
    return scan<uint64_t>(reader, base, width);
}
