// strncpy: writes exactly `limit` bytes. The source is copied up to its NUL
// or the limit; when the NUL comes first, the rest is filled with NUL. When
// the limit comes first the destination is not terminated. Copy and fill
// are inline, so the call makes no further call.
//
// Since every byte after the NUL becomes NUL as well, the source word that
// holds the NUL is stored whole with its bytes from the NUL on cleared, and
// the fill starts after it.
#include "string/byte_fill.h"
#include "string/byte_words.h"
#include <string.h>

namespace {

using namespace byte_words;

// `word` with every byte from its first zero byte on cleared; `zeros` is
// zero_bytes(word), whose lowest set bit marks that byte.
uint32_t cleared_from_first_zero(uint32_t word, uint32_t zeros) {
    uint32_t first = zeros & (0u - zeros);
    return word & ((first >> 7) - 1);
}

// Stores a source word at `to`, with its bytes from the NUL on cleared when
// it holds the NUL; true when it did.
inline bool store_word_up_to_nul(char *to, uint32_t word) {
    uint32_t zeros = zero_bytes(word);
    store(to, zeros ? cleared_from_first_zero(word, zeros) : word);
    return zeros != 0;
}

// Copies the source into `to` up to the limit; returns how many bytes of
// `to` are written, counting a NUL-cleared word or the NUL itself, after
// which the rest is padding. A source word is loaded only after the one
// before it showed no NUL: it may lie on the next page, past the string.
size_t copy_until_padding(char *to, const char *from, size_t limit) {
    size_t index = 0;
    for (; index < limit && !is_aligned(from + index); index++)
        if ((to[index] = from[index]) == 0) return index + 1;
    for (; limit - index >= 2 * word_size; index += 2 * word_size) {
        if (store_word_up_to_nul(to + index, load_aligned(from + index))) return index + word_size;
        if (store_word_up_to_nul(to + index + word_size, load_aligned(from + index + word_size)))
            return index + 2 * word_size;
    }
    if (limit - index >= word_size) {
        if (store_word_up_to_nul(to + index, load_aligned(from + index))) return index + word_size;
        index += word_size;
    }
    for (; index < limit; index++)
        if ((to[index] = from[index]) == 0) return index + 1;
    return limit;
}

}  // namespace

extern "C" char *strncpy(char *destination, const char *source, size_t limit) {
    size_t written = copy_until_padding(destination, source, limit);
    if (written == limit) return destination;
    byte_fill::fill((unsigned char *)destination + written, 0, limit - written);
    return destination;
}
