/* A producer allocates 100 000 blocks of 16..256 bytes, then a consumer
 * frees them: in the order they were made, in reverse, and in a shuffled
 * order. Each order runs several rounds. */
#include <stdlib.h>
#include "timer.h"

#define BLOCKS 100000
#define ROUNDS 5

static unsigned char *blocks[BLOCKS];
/* Drawn once in main, so every round and every order allocates the same sizes. */
static unsigned short sizes[BLOCKS];
/* Shuffled in main from the identity, so it stays a permutation and frees each block exactly once. */
static int shuffled[BLOCKS];

static void produce(void)
{
    int index;
    for (index = 0; index < BLOCKS; index++) {
        blocks[index] = malloc(sizes[index]);
        if (blocks[index] == NULL)
            bench_fail("malloc returned NULL");
        /* Writing the first byte touches every block the producer makes. */
        blocks[index][0] = (unsigned char)index;
    }
}

static void consume_in_order(void)
{
    int index;
    for (index = 0; index < BLOCKS; index++)
        free(blocks[index]);
}

static void consume_in_reverse(void)
{
    int index;
    for (index = BLOCKS - 1; index >= 0; index--)
        free(blocks[index]);
}

static void consume_shuffled(void)
{
    int index;
    for (index = 0; index < BLOCKS; index++)
        free(blocks[shuffled[index]]);
}

/* Each round allocates all blocks and then frees them all, so the heap is empty between rounds;
   the time covers both malloc and free. */
static void run_order(const char *case_name, void (*consume)(void))
{
    double start = bench_now();
    int round;
    for (round = 0; round < ROUNDS; round++) {
        produce();
        consume();
    }
    bench_report(case_name, bench_now() - start);
}

int main(void)
{
    int index;
    for (index = 0; index < BLOCKS; index++) {
        /* % 241 gives 0 to 240, so sizes run from 16 to 256, which fits in unsigned short. */
        sizes[index] = (unsigned short)(16 + bench_random() % 241);
        shuffled[index] = index;
    }
    /* Fisher-Yates: index walks down and swaps with a slot from 0 to index. At index 99999 any of
       the 100000 slots can be chosen, and at index 1 either of the first two. */
    for (index = BLOCKS - 1; index > 0; index--) {
        int other = (int)(bench_random() % (unsigned long)(index + 1));
        int kept = shuffled[index];
        shuffled[index] = shuffled[other];
        shuffled[other] = kept;
    }
    run_order("free-fifo", consume_in_order);
    run_order("free-lifo", consume_in_reverse);
    run_order("free-shuffled", consume_shuffled);
    return 0;
}
