// qsort: heapsort over 1-based element indexes; not stable, no recursion
// and no extra memory beyond a small buffer for one element.
//
// Each sift finds the path of larger children from the node down to a leaf
// first (one comparison per level), then climbs back from the leaf to the
// place where the sifted element belongs, and rotates the path above it by
// one. The element lands where the classic sift (compare with the larger
// child, swap, descend) would put it, so the order that results is the same,
// with about half the comparisons. Elements move a word at a time when
// their size and the base allow it.
//
// An array whose neighbours already compare strictly ascending is left as
// it is after one pass: the heapsort would give back exactly that array,
// since with no equal elements there is only one ascending order.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

namespace {

// Elements up to this size are rotated through a buffer; larger ones by
// swapping along the path.
constexpr size_t buffered_size = 64;

// How elements move: one word, whole words, or bytes.
struct OneWord {
    static void copy(unsigned char *to, const unsigned char *from, size_t) { *(uint32_t *)to = *(const uint32_t *)from; }
    static void swap(unsigned char *left, unsigned char *right, size_t) {
        uint32_t word = *(uint32_t *)left;
        *(uint32_t *)left = *(uint32_t *)right;
        *(uint32_t *)right = word;
    }
};

struct Words {
    static void copy(unsigned char *to, const unsigned char *from, size_t size) {
        for (size_t i = 0; i < size; i += 4) *(uint32_t *)(to + i) = *(const uint32_t *)(from + i);
    }
    static void swap(unsigned char *left, unsigned char *right, size_t size) {
        for (size_t i = 0; i < size; i += 4) OneWord::swap(left + i, right + i, 4);
    }
};

struct Bytes {
    static void copy(unsigned char *to, const unsigned char *from, size_t size) {
        for (size_t i = 0; i < size; i++) to[i] = from[i];
    }
    static void swap(unsigned char *left, unsigned char *right, size_t size) {
        for (size_t i = 0; i < size; i++) {
            unsigned char byte = left[i];
            left[i] = right[i];
            right[i] = byte;
        }
    }
};

template <typename Move>
struct Elements {
    unsigned char *base;
    size_t size;
    int (*compare)(const void *, const void *);

    unsigned char *at(size_t index) const { return base + (index - 1) * size; }
    int order(size_t a, size_t b) const { return compare(at(a), at(b)); }
    void swap(size_t a, size_t b) const { Move::swap(at(a), at(b), size); }

    // The leaf at the end of the path of larger children below `index`
    // (on equal children the left one, as the classic sift takes it).
    // "child <= heap_size / 2" is 2 * child <= heap_size without a doubling
    // that would wrap for byte arrays of more than 2^31 elements.
    size_t larger_children_leaf(size_t index, size_t heap_size) const {
        while (index <= heap_size / 2) {
            size_t child = 2 * index;
            if (child < heap_size && compare(at(child), at(child) + size) < 0) child++;
            index = child;
        }
        return index;
    }

    void sift_down(size_t index, size_t heap_size) const {
        size_t leaf = larger_children_leaf(index, heap_size);
        if (leaf == index) return;
        // The path's elements do not increase downwards, so the classic sift
        // stops above the first path element that the sifted one is not less
        // than: climb while it is not less.
        size_t place = leaf;
        while (place != index && order(index, place) >= 0) place /= 2;
        if (place == index) return;
        // The path from `index` down to `place` moves up one level and the
        // sifted element goes to `place`.
        unsigned levels = 0;
        for (size_t node = place; node != index; node /= 2) levels++;
        if (size <= buffered_size) {
            unsigned char held[buffered_size] __attribute__((aligned(4)));
            Move::copy(held, at(index), size);
            unsigned char *hole = at(index);
            for (unsigned level = levels; level > 0; level--) {
                unsigned char *child = at(place >> (level - 1));
                Move::copy(hole, child, size);
                hole = child;
            }
            Move::copy(hole, held, size);
            return;
        }
        size_t node = index;
        for (unsigned level = levels; level > 0; level--) {
            size_t child = place >> (level - 1);
            swap(node, child);
            node = child;
        }
    }

    // True when every element compares less than the next one.
    bool strictly_ascending(size_t count) const {
        for (size_t index = 1; index < count; index++)
            if (order(index, index + 1) >= 0) return false;
        return true;
    }

    void sort(size_t count) const {
        if (strictly_ascending(count)) return;
        size_t heap_size = count;
        size_t left = count / 2 + 1;
        size_t last = count;
        for (;;) {
            if (left > 1) {
                sift_down(--left, heap_size);
                continue;
            }
            swap(1, last);
            if (--heap_size == 1) return;
            last--;
            sift_down(1, heap_size);
        }
    }
};

}  // namespace

extern "C" void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *)) {
    if (count < 2) return;
    auto *bytes = (unsigned char *)base;
    bool words = size % 4 == 0 && (uintptr_t)base % 4 == 0;
    if (words && size == 4) Elements<OneWord>{bytes, size, compare}.sort(count);
    else if (words) Elements<Words>{bytes, size, compare}.sort(count);
    else Elements<Bytes>{bytes, size, compare}.sort(count);
}
