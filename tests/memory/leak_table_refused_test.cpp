// Leak checking when its table cannot be built: the kernel refuses to grow
// the heap, so the first record finds no table. The allocation itself
// succeeds and nothing is recorded; the assertion's own allocation does not
// come back into the recorder. Once memory is there, the table is built.
#include <harness.h>
#include <leak_checking.h>
#include <stdlib.h>
#include <test_seam.h>

// Where the blocks go, so that the compiler keeps every malloc and free.
static void *volatile kept;

int main() {
    harness_group("no memory for the table: the record is left out");
    constexpr uint32_t kResizeArea = 8;
    // Some room in the heap for small blocks, none for the table.
    kept = malloc(64);
    free(kept);
    SetMallocLeakChecking(true);
    seam_reset();
    seam_fail(kResizeArea, (int32_t)0x80000000, 1000000);
    kept = malloc(16);
    CHECK(kept != nullptr);
    CHECK(mallocTable == nullptr);
    CHECK_EQ(malloc_count, 0);
    CHECK_EQ(outstanding_malloc_count, 0);
    free(kept);
    CHECK_EQ(outstanding_malloc_count, 0);

    harness_group("memory again: the next record builds the table");
    seam_reset();
    kept = malloc(16);
    CHECK(mallocTable != nullptr);
    CHECK_EQ(malloc_count, 1);
    free(kept);
    CHECK_EQ(outstanding_malloc_count, 0);
    SetMallocLeakChecking(false);
    return harness_finish();
}
