// Floating rendering: the double becomes a decimal record of 15 significant
// digits, is rounded for the conversion, and is built from the end of the
// work area in the e, f or g style.
#include "stdio/decimal.h"
#include "stdio/printf/directive.h"

namespace {

const FieldText failed_field = {nullptr, 0, true};

FieldText fixed_text(const char *text) {
    uint32_t length = 0;
    while (text[length]) length++;
    return FieldText{text, length, false};
}

void prepend_sign(WorkArea &area, const DecimalRecord &record, uint8_t sign_option) {
    if (record.sign)
        area.prepend('-');
    else if (sign_option == sign_plus)
        area.prepend('+');
    else if (sign_option == sign_space)
        area.prepend(' ');
}

// The e style: first digit, '.', the rest, the exponent of the first digit.
FieldText render_exponential(DecimalRecord &record, int32_t precision, char letter, const Directive &directive,
                             WorkArea &area) {
    if (record.digit_count > precision + 1) decimal_round(&record, precision + 1);
    area.begin();
    int32_t exponent = record.exponent;
    uint32_t magnitude = exponent < 0 ? (uint32_t)-exponent : (uint32_t)exponent;
    int exponent_digits = 0;
    do {
        area.prepend((char)('0' + magnitude % 10));
        magnitude /= 10;
        exponent_digits++;
    } while (magnitude != 0);
    if (exponent_digits < 2) area.prepend('0');
    area.prepend(exponent < 0 ? '-' : '+');
    area.prepend(letter);
    if ((int64_t)area.length() + precision > field_limit) return failed_field;

    int32_t fraction_digits = record.digit_count - 1;
    area.prepend_repeated('0', precision - fraction_digits);
    for (int32_t index = record.digit_count - 1; index >= 1; index--) area.prepend(record.digits[index]);
    if (precision > 0 || directive.alternate_form) area.prepend('.');
    area.prepend(record.digits[0]);
    prepend_sign(area, record, directive.sign_option);
    return area.field();
}

int32_t fraction_digit_count(const DecimalRecord &record) {
    int32_t count = record.digit_count - record.exponent - 1;
    return count > 0 ? count : 0;
}

// The digit of the record at the given power of ten, or 0 outside it.
char digit_at_power(const DecimalRecord &record, int32_t power) {
    int32_t index = record.exponent - power;
    if (index < 0 || index >= record.digit_count) return '0';
    return record.digits[index];
}

// The f style: integer digits, '.', precision fraction digits.
FieldText render_fixed(DecimalRecord &record, int32_t precision, const Directive &directive, WorkArea &area) {
    int32_t fraction = fraction_digit_count(record);
    if (fraction > precision) {
        decimal_round(&record, record.digit_count - (fraction - precision));
        fraction = fraction_digit_count(record);
    }
    int32_t integer_digits = record.exponent + 1 > 0 ? record.exponent + 1 : 0;
    if ((int64_t)integer_digits + precision > field_limit) return failed_field;

    area.begin();
    area.prepend_repeated('0', precision - fraction);
    for (int32_t power = -fraction; power <= -1; power++) area.prepend(digit_at_power(record, power));
    if (precision > 0 || directive.alternate_form) area.prepend('.');
    if (integer_digits == 0) {
        area.prepend('0');
    } else {
        for (int32_t power = 0; power < integer_digits; power++) area.prepend(digit_at_power(record, power));
    }
    prepend_sign(area, record, directive.sign_option);
    return area.field();
}

// The g style picks e or f by the exponent; without '#' it prints no
// trailing zeros.
FieldText render_general(DecimalRecord &record, const Directive &directive, WorkArea &area) {
    int32_t precision = directive.precision;
    if (record.digit_count > precision) decimal_round(&record, precision);
    int32_t exponent = record.exponent;
    if (exponent < -4 || exponent >= precision) {
        int32_t exponential_precision = directive.alternate_form ? precision - 1 : record.digit_count - 1;
        char letter = directive.conversion == 'G' ? 'E' : 'e';
        return render_exponential(record, exponential_precision, letter, directive, area);
    }
    int32_t fixed_precision;
    if (directive.alternate_form) {
        fixed_precision = precision - (exponent + 1);
    } else {
        fixed_precision = record.digit_count - (exponent + 1);
        if (fixed_precision < 0) fixed_precision = 0;
    }
    return render_fixed(record, fixed_precision, directive, area);
}

}  // namespace

FieldText convert_floating(const Directive &directive, double value, WorkArea &area) {
    if (directive.precision > field_limit) return failed_field;

    DecimalRecord record;
    decimal_from_double(value, decimal_output_digits, &record);
    while (record.digit_count > 1 && record.digits[record.digit_count - 1] == '0') {
        record.digit_count--;
        record.exponent++;
    }
    switch (record.digits[0]) {
    case '0':
        record.sign = 0;
        break;
    case 'I':
        // The record keeps no sign for an infinity: the value has it.
        return fixed_text(value < 0 ? "-Inf" : "Inf");
    case 'N':
        return fixed_text("NaN");
    }
    // From here on the exponent is the power of ten of the first digit.
    record.exponent = (int16_t)(record.exponent + record.digit_count - 1);

    switch (directive.conversion) {
    case 'g':
    case 'G':
        return render_general(record, directive, area);
    case 'e':
    case 'E':
        return render_exponential(record, directive.precision, (char)directive.conversion, directive, area);
    default:
        return render_fixed(record, directive.precision, directive, area);
    }
}
