// vfprintf: the engine of formatted output. Literal text goes out in runs;
// each directive is parsed, converted into the work area, padded and
// written. An invalid directive or a failed conversion ends the call after
// the rest of the format has been written as it stands.
#include "stdio/printf/directive.h"
#include "stdio/stream_lock.h"

namespace {

const char *next_percent_or_end(const char *format) {
    while (*format && *format != '%') format++;
    return format;
}

uint32_t text_length(const char *text) {
    uint32_t length = 0;
    while (text[length]) length++;
    return length;
}

// Stores the count for %n in the width the size asks for.
void store_count(const Directive &directive, Arguments &arguments, int32_t total) {
    void *target = va_arg(arguments.list, void *);
    if (directive.size == size_char)
        *(int8_t *)target = (int8_t)total;
    else if (directive.size == size_short)
        *(int16_t *)target = (int16_t)total;
    else if (directive.size == size_long_long)
        *(int64_t *)target = total;
    else
        *(int32_t *)target = total;
}

FieldText convert(const Directive &directive, Arguments &arguments, WorkArea &area) {
    switch (directive.conversion) {
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return convert_floating(directive, va_arg(arguments.list, double), area);
    case 's':
        return convert_string(directive, va_arg(arguments.list, const char *));
    case 'c':
        return convert_character(va_arg(arguments.list, int), area);
    default:
        return convert_integer(directive, arguments, area);
    }
}

}  // namespace

// The whole call holds the stream, so the text of one call is never mixed
// with another thread's output on the same stream.
extern "C" int vfprintf(FILE *stream, const char *format, va_list list) {
    HeldStream held(stream);
    Arguments arguments;
    va_copy(arguments.list, list);
    WorkArea area;
    int32_t total = 0;
    int32_t result = 0;

    for (;;) {
        const char *percent = next_percent_or_end(format);
        uint32_t literal = (uint32_t)(percent - format);
        if (!write_text(stream, format, literal)) {
            result = -1;
            break;
        }
        total += (int32_t)literal;
        if (*percent == 0) {
            result = total;
            break;
        }

        Directive directive;
        const char *after = parse_directive(percent + 1, arguments, directive);
        if (directive.conversion == '%') {
            if (!write_text(stream, "%", 1)) {
                result = -1;
                break;
            }
            total += 1;
            format = after;
            continue;
        }
        if (directive.conversion == 'n') {
            store_count(directive, arguments, total);
            format = after;
            continue;
        }

        FieldText field = {nullptr, 0, true};
        if (directive.conversion != invalid_conversion) field = convert(directive, arguments, area);
        if (field.failed) {
            // The rest of the format, from this directive's '%', as it is.
            uint32_t rest = text_length(percent);
            result = write_text(stream, percent, rest) ? total + (int32_t)rest : -1;
            break;
        }
        if (!pad_and_write(stream, directive, field)) {
            result = -1;
            break;
        }
        total += directive.width > (int32_t)field.length ? directive.width : (int32_t)field.length;
        format = after;
    }
    va_end(arguments.list);
    return result;
}
