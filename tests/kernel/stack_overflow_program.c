/* A thread that recurses without end: it runs into the guard page below its
 * stack, and the team ends with a message instead of overwriting the
 * memory below the stack. */
#include <native.h>
#include <stdio.h>

static int32_t descend(int32_t depth)
{
    volatile char frame[1024];
    frame[0] = (char)depth;
    return descend(depth + 1) + frame[0];
}

static int32_t overflow(void *argument)
{
    (void)argument;
    return descend(0);
}

int main(void)
{
    thread_ident thread = spawn_thread(overflow, "deep", NORMAL_PRIORITY, NULL);
    resume_thread(thread);
    status_code value;
    wait_for_thread(thread, &value);
    printf("the overflowing thread came back\n");
    return 0;
}
