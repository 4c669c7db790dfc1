// strstr: the first position of `text` where all of `pattern` matches; an
// empty pattern matches at the start.
//
// The search takes time proportional to the text plus the pattern, however
// the two repeat themselves. The pattern is cut at a critical point into a
// left and a right part (from its maximal suffixes under the byte order and
// its reverse). Each window is matched right part first, left to right: a
// mismatch there moves the window past every position that cannot match; a
// full match of the right part is followed by the left part, right to left,
// and a mismatch or a find moves the window by the pattern's period. When
// the pattern is periodic, the part that the next window shares with this
// one is remembered and not compared again.
//
// The text's end is not known in advance: it is looked for only as far as
// the windows need, so the search never reads beyond the text's NUL.
#include "string/byte_words.h"
#include <string.h>

namespace {

// The start of the maximal suffix of `pattern` (as the index before it,
// which may be -1) under the byte order, or under the reverse order when
// `reverse` is set; its period goes to `period`.
long maximal_suffix(const unsigned char *pattern, long length, bool reverse, long &period) {
    long before = -1, candidate = 0, offset = 1;
    period = 1;
    while (candidate + offset < length) {
        unsigned char a = pattern[candidate + offset];
        unsigned char b = pattern[before + offset];
        if (reverse ? a > b : a < b) {
            candidate += offset;
            offset = 1;
            period = candidate - before;
        } else if (a == b) {
            if (offset != period) {
                offset++;
            } else {
                candidate += period;
                offset = 1;
            }
        } else {
            before = candidate;
            candidate = before + 1;
            offset = period = 1;
        }
    }
    return before;
}

// The part of the text known to hold no NUL, found on demand.
class Text {
public:
    explicit Text(const unsigned char *start) : start_(start) {}
    const unsigned char *start() const { return start_; }

    // Whether the text holds at least `length` bytes before its NUL. It is
    // looked at ahead of need, so that the scan runs over long stretches.
    bool holds(size_t length) {
        if (length <= known_) return true;
        if (ended_) return false;
        size_t ahead = length - known_ + (length < 256 ? 256 : length);
        auto *end = (const unsigned char *)memchr(start_ + known_, 0, ahead);
        if (end) {
            known_ = (size_t)(end - start_);
            ended_ = true;
        } else {
            known_ += ahead;
        }
        return length <= known_;
    }

    // The first position from `from` on that holds `byte`, or 0 when the
    // text ends before one; what was passed over is known to hold no NUL.
    size_t next(size_t from, unsigned char byte) {
        const unsigned char *found = byte_words::find_byte_or_end(start_ + from, byte);
        size_t position = (size_t)(found - start_);
        if (*found == 0) {
            known_ = position;
            ended_ = true;
            return 0;
        }
        if (position > known_) known_ = position;
        return position;
    }

private:
    const unsigned char *start_;
    size_t known_ = 0;
    bool ended_ = false;
};

char *two_way(Text &text, const unsigned char *pattern, long length) {
    long period, reverse_period;
    long split = maximal_suffix(pattern, length, false, period);
    long reverse_split = maximal_suffix(pattern, length, true, reverse_period);
    if (reverse_split > split) {
        split = reverse_split;
        period = reverse_period;
    }
    const unsigned char *y = text.start();
    bool periodic = memcmp(pattern, pattern + period, (size_t)split + 1) == 0;
    if (!periodic) period = (split + 1 > length - split - 1 ? split + 1 : length - split - 1) + 1;
    // How much of the left part is known to match already (periodic only).
    long remembered = -1;
    for (size_t window = 0; text.holds(window + (size_t)length);) {
        long i = split + 1 > remembered + 1 ? split + 1 : remembered + 1;
        while (i < length && pattern[i] == y[window + i]) i++;
        if (i < length) {
            if (i == split + 1 && remembered < 0) {
                // The first byte of the right part is missing: move straight
                // to its next occurrence, if the text has one.
                size_t next = text.next(window + (size_t)i + 1, pattern[i]);
                if (next == 0) return nullptr;
                window = next - (size_t)i;
            } else {
                window += (size_t)(i - split);
            }
            remembered = -1;
            continue;
        }
        long j = split;
        while (j > remembered && pattern[j] == y[window + j]) j--;
        if (j <= remembered) return (char *)(y + window);
        window += (size_t)period;
        remembered = periodic ? length - period - 1 : -1;
    }
    return nullptr;
}

}  // namespace

extern "C" char *strstr(const char *text, const char *pattern) {
    auto *needle = (const unsigned char *)pattern;
    if (*needle == 0) return (char *)text;
    if (needle[1] == 0) return strchr(text, *needle);
    Text haystack((const unsigned char *)text);
    return two_way(haystack, needle, (long)strlen(pattern));
}
