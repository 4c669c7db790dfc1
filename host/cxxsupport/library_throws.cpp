// The throwing helpers that the compiler's C++ headers call out of line
// (a container's at() out of range, a length past max_size(), ...). They
// throw the standard exception classes of this system's <stdexcept> and
// the runtime's own classes. Compiled with exceptions, unlike the rest of
// the support library.
#include <new>
#include <stdarg.h>
#include <stdexcept>
#include <typeinfo>

namespace {

// The helper's format knows %zu, %s and %%; the text is cut to fit.
class FormattedText {
public:
    FormattedText(const char *format, va_list arguments) {
        for (const char *p = format; *p && length_ < capacity; p++) {
            if (p[0] != '%') add(*p);
            else if (p[1] == '%') add('%'), p++;
            else if (p[1] == 's') add_text(va_arg(arguments, const char *)), p++;
            else if (p[1] == 'z' && p[2] == 'u') add_number(va_arg(arguments, size_t)), p += 2;
            else add(*p);
        }
        text_[length_] = 0;
    }
    const char *text() const { return text_; }

private:
    static constexpr size_t capacity = 255;
    void add(char c) {
        if (length_ < capacity) text_[length_++] = c;
    }
    void add_text(const char *text) {
        while (text && *text) add(*text++);
    }
    void add_number(size_t value) {
        char digits[12];
        int count = 0;
        do digits[count++] = (char)('0' + value % 10);
        while (value /= 10);
        while (count) add(digits[--count]);
    }
    char text_[capacity + 1];
    size_t length_ = 0;
};

}  // namespace

#define THROWS __attribute__((visibility("default"), noreturn))

namespace std {

THROWS void __throw_bad_exception() { throw bad_exception(); }
THROWS void __throw_bad_alloc() { throw bad_alloc(); }
THROWS void __throw_bad_array_new_length() { throw bad_array_new_length(); }
THROWS void __throw_bad_cast() { throw bad_cast(); }
THROWS void __throw_bad_typeid() { throw bad_typeid(); }
THROWS void __throw_logic_error(const char *what) { throw logic_error(what); }
THROWS void __throw_domain_error(const char *what) { throw domain_error(what); }
THROWS void __throw_invalid_argument(const char *what) { throw invalid_argument(what); }
THROWS void __throw_length_error(const char *what) { throw length_error(what); }
THROWS void __throw_out_of_range(const char *what) { throw out_of_range(what); }
THROWS void __throw_runtime_error(const char *what) { throw runtime_error(what); }
THROWS void __throw_range_error(const char *what) { throw range_error(what); }
THROWS void __throw_overflow_error(const char *what) { throw overflow_error(what); }
THROWS void __throw_underflow_error(const char *what) { throw underflow_error(what); }

THROWS void __throw_out_of_range_fmt(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormattedText text(format, arguments);
    va_end(arguments);
    throw out_of_range(text.text());
}

}  // namespace std
