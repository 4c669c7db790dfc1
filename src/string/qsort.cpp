// qsort: heapsort over 1-based element indexes with byte-wise swaps; not
// stable, no recursion and no extra memory.
#include <stdlib.h>

namespace {

struct Elements {
    unsigned char *base;
    size_t size;
    int (*compare)(const void *, const void *);

    unsigned char *at(size_t index) const { return base + (index - 1) * size; }
    int order(size_t a, size_t b) const { return compare(at(a), at(b)); }
    void swap(size_t a, size_t b) const {
        unsigned char *left = at(a), *right = at(b);
        for (size_t i = 0; i < size; i++) {
            unsigned char byte = left[i];
            left[i] = right[i];
            right[i] = byte;
        }
    }

    // "index <= heap_size / 2" is the test 2 * index <= heap_size without
    // the doubling, which would wrap for byte arrays of more than 2^31
    // elements.
    void sift_down(size_t index, size_t heap_size) const {
        while (index <= heap_size / 2) {
            size_t child = 2 * index;
            if (child < heap_size && order(child, child + 1) < 0) child++;
            if (order(index, child) >= 0) return;
            swap(index, child);
            index = child;
        }
    }
};

}  // namespace

extern "C" void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *)) {
    if (count < 2) return;
    Elements elements{(unsigned char *)base, size, compare};
    size_t heap_size = count;
    size_t left = count / 2 + 1;
    size_t last = count;
    for (;;) {
        if (left > 1) {
            elements.sift_down(--left, heap_size);
            continue;
        }
        elements.swap(1, last);
        if (--heap_size == 1) return;
        last--;
        elements.sift_down(1, heap_size);
    }
}
