/* Fixtures of the debugging-heap tests: a report function that records the
 * statuses it receives, and views of a block's header and guards. */
#ifndef DEBUG_HEAP_FIXTURES_H
#define DEBUG_HEAP_FIXTURES_H

#include "harness.h"
#include <malloc.h>
#include <stdint.h>
#include <string.h>

#define LIVE_MARK 0x3975237Fu
#define FREED_MARK 0xC3E5B8F9u
#define FRONT_GUARD 0x792353F7u
#define BACK_GUARD 0x92753777u

struct block_header {
    uint32_t mark;
    int32_t size;
    struct block_header *next, *previous;
    uint32_t call_addresses[7];
    uint32_t front_guard;
};

static inline struct block_header *header_of(void *data) { return (struct block_header *)((char *)data - 48); }

static inline uint32_t back_guard_of(void *data)
{
    uint32_t word;
    memcpy(&word, (char *)data + header_of(data)->size, 4);
    return word;
}

static int reports[64];
static int report_count;

static void record_report(enum mcheck_status status)
{
    if (report_count < 64) reports[report_count] = status;
    report_count++;
}

static inline void forget_reports(void) { report_count = 0; }

/* Exactly one report since the last forget, with this status. */
#define CHECK_ONE_REPORT(status) \
    do { CHECK_EQ(report_count, 1); CHECK_EQ(reports[0], (status)); forget_reports(); } while (0)
#define CHECK_NO_REPORT() \
    do { CHECK_EQ(report_count, 0); forget_reports(); } while (0)

static inline int all_bytes(const void *data, int value, size_t length)
{
    const unsigned char *bytes = (const unsigned char *)data;
    for (size_t i = 0; i < length; i++)
        if (bytes[i] != value) return 0;
    return 1;
}

#endif
