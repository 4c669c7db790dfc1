// The formatted-input engine: literal text and white space of the format
// are matched against the stream, directives read fields and store them.
// It reads with the inline character read and gives back at most one
// character with ungetc.
#include "stdio/numbers/scan_results.h"
#include "stdio/scanf/input_directive.h"
#include <ctype.h>

namespace {

// The state of one call.
struct Scan {
    FILE *stream;
    StreamReader reader;
    int32_t consumed = 0;      // characters taken, for %n
    // Fields actually stored; this is the call's result unless it ends in EOF.
    int assignments = 0;
    int conversions = 0;       // completed fields, assigned or suppressed

    explicit Scan(FILE *source) : stream(source), reader(source) {}
    int get() { return reader.get(); }
    // An EOF is never pushed back, so callers may pass whatever ended their read, including the
    // end of input.
    void give_back(int c) {
        if (c != EOF) reader.give_back(c);
    }
    // Reads past white space, counting it; gives back the first other
    // character and returns it.
    int skip_white_space() {
        int c;
        while ((c = get()) != EOF && isspace(c)) consumed++;
        give_back(c);
        return c;
    }
};

// The default and l sizes both store four bytes; only h (two bytes) and L (eight bytes) differ.
void store_integer(void *target, uint8_t size, uint64_t value) {
    if (size == size_short)
        *(uint16_t *)target = (uint16_t)value;
    else if (size == size_long_long)
        *(uint64_t *)target = value;
    else
        *(uint32_t *)target = (uint32_t)value;
}

// Base 0 for %i leaves the choice of base to the integer scanner; %x, %X and %p (parsed as %lx)
// read base 16.
int base_of(uint8_t conversion) {
    switch (conversion) {
    case 'd': case 'u': return 10;
    case 'i': return 0;
    case 'o': return 8;
    default: return 16;
    }
}

// A field the scanner reports as unused or incomplete fails the directive and ends the call; the
// wide scanner is used only for L.
bool read_integer(Scan &scan, const InputDirective &directive, void *target) {
    uint64_t value;
    int32_t used;
    bool negative;
    int base = base_of(directive.conversion);
    if (directive.size == size_long_long) {
        IntegerScan<uint64_t> field = scan_integer64(scan.reader, base, directive.width);
        if (field.used == 0 || !field.complete) return false;
        value = field.value, used = field.consumed, negative = field.negative;
    } else {
        IntegerScan<uint32_t> field = scan_integer32(scan.reader, base, directive.width);
        if (field.used == 0 || !field.complete) return false;
        value = field.value, used = field.consumed, negative = field.negative;
    }
    scan.consumed += used;
    // Negation wraps in 64 bits and the store truncates: "-5" gives 2^64-5, stored in four bytes
    // as 0xFFFFFFFB, which is -5 as a signed int.
    if (negative) value = 0 - value;
    if (!directive.suppress) {
        store_integer(target, directive.size, value);
        scan.assignments++;
    }
    return true;
}

// Without a size the value is narrowed to float; both l and L store a double.
bool read_floating(Scan &scan, const InputDirective &directive, void *target) {
    FloatingScan field = scan_floating(scan.reader, directive.width);
    if (field.used == 0 || !field.complete) return false;
    scan.consumed += field.consumed;
    if (!directive.suppress) {
        if (directive.size == size_default)
            *(float *)target = (float)field.value;
        else
            *(double *)target = field.value;
        scan.assignments++;
    }
    return true;
}

// %c: up to width characters as they come, no terminator.
bool read_characters(Scan &scan, const InputDirective &directive, char *target) {
    // Without a width, %c reads exactly one character, and it does not skip white space.
    int32_t width = directive.width_given ? directive.width : 1;
    int32_t count = 0;
    int c;
    while (count < width && (c = scan.get()) != EOF) {
        if (!directive.suppress) target[count] = (char)c;
        count++;
    }
    // Input that ended before the first character fails the directive.
    if (count == 0) return false;
    scan.consumed += count;
    if (!directive.suppress) scan.assignments++;
    return true;
}

// %[ and the rest of %s: members of the set, up to width of them, then a
// NUL.
bool read_set(Scan &scan, const InputDirective &directive, char *target) {
    int32_t count = 0;
    int c = EOF;
    // c is reset to EOF after each byte taken, so when the width stops the loop nothing goes back.
    // Example: width 3 on "abcd" takes a, b and c, and d is never read.
    while (count < directive.width) {
        c = scan.get();
        if (c == EOF || !directive.has(c)) break;
        if (!directive.suppress) target[count] = (char)c;
        count++;
        c = EOF;
    }
    // The character that ended the field (not the width) goes back.
    scan.give_back(c);
    if (count == 0) return false;
    scan.consumed += count;
    if (!directive.suppress) {
        target[count] = 0;
        scan.assignments++;
    }
    return true;
}

// %L n stores all eight bytes; the other sizes go through store_integer with the count as an
// unsigned 32-bit value.
void store_count(const Scan &scan, const InputDirective &directive, void *target) {
    if (directive.suppress) return;
    if (directive.size == size_long_long)
        *(int64_t *)target = scan.consumed;
    else
        store_integer(target, directive.size, (uint32_t)scan.consumed);
}

// Runs one directive; false ends the call.
bool run_directive(Scan &scan, const InputDirective &directive, void *target) {
    switch (directive.conversion) {
    case invalid_conversion:
        return false;
    case '%':
        // %% skips input white space and then needs a literal '%'; it assigns nothing and takes no
        // argument.
        if (scan.skip_white_space() != '%') return false;
        scan.get();
        scan.consumed++;
        return true;
    case 'n':
        store_count(scan, directive, target);
        return true;
    case 'c':
        return read_characters(scan, directive, (char *)target);
    case 's':
        scan.skip_white_space();
        return read_set(scan, directive, (char *)target);
    case '[':
        return read_set(scan, directive, (char *)target);
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return read_floating(scan, directive, target);
    default:
        return read_integer(scan, directive, target);
    }
}

// %n and %% are not fields, so neither counts toward avoiding an EOF result.
bool counts_as_conversion(uint8_t conversion) { return conversion != 'n' && conversion != '%'; }

}  // namespace

int scan_formatted(FILE *stream, const char *format, va_list arguments) {
    Scan scan(stream);
    const unsigned char *next = (const unsigned char *)format;
    // The loop stops at the end of the format, at the first failure, or once the stream's error
    // indicator is set.
    while (*next && !stream->has_error) {
        // Any run of format white space matches any amount of input white space, including none.
        if (isspace(*next)) {
            while (isspace(*next)) next++;
            scan.skip_white_space();
            continue;
        }
        if (*next != '%') {
            int c = scan.get();
            // A mismatched literal character goes back to the stream and ends the call.
            if (c != *next) {
                scan.give_back(c);
                break;
            }
            scan.consumed++;
            next++;
            continue;
        }
        InputDirective directive;
        next = (const unsigned char *)parse_input_directive((const char *)next + 1, &directive);
        void *target = nullptr;
        // An argument is taken only for a directive that assigns and is not %%, so the remaining
        // arguments stay lined up with their directives.
        if (!directive.suppress && directive.conversion != '%') target = va_arg(arguments, void *);
        if (!run_directive(scan, directive, target)) break;
        if (counts_as_conversion(directive.conversion)) scan.conversions++;
    }
    // EOF requires the end or error indicator and no completed field; otherwise the result is the
    // number of fields stored.
    if ((stream->at_eof || stream->has_error) && scan.conversions == 0) return EOF;
    return scan.assignments;
}
