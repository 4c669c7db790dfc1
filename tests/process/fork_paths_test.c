/* A forked child whatever the forking team looked like: alone, after its
 * other threads have ended, from a spawned thread while the main thread
 * waits, and again in the child of a child. Every child uses what the fork
 * must leave working there: the heap, the exit-handler table and streams
 * (library semaphores), a thread of its own, and a fork of its own; it ends
 * with a status that says which of them failed. */
#include "harness.h"
#include <native.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

enum { heap_failed = 1, thread_failed = 2, fork_failed = 4, identity_failed = 8, handler_failed = 16 };

static int report_fd = -1;
/* The emulator this runs under can fail a thread made in a child forked
 * while another thread ran; such children make none. */
static int child_spawns = 1;

static int32_t allocate_a_while(void *data)
{
    (void)data;
    for (int round = 0; round < 50; round++) {
        void *blocks[8];
        for (int i = 0; i < 8; i++) blocks[i] = malloc(32 + i * 100);
        for (int i = 0; i < 8; i++) free(blocks[i]);
    }
    return 7;
}

static volatile int keep_busy;

static int32_t allocate_until_told(void *data)
{
    (void)data;
    while (keep_busy) allocate_a_while(NULL);
    return 0;
}

static int heap_works(void)
{
    char *blocks[64];
    for (int i = 0; i < 64; i++) {
        blocks[i] = malloc(16 + i * 24);
        if (!blocks[i]) return 0;
        memset(blocks[i], i, 16 + i * 24);
    }
    for (int i = 0; i < 64; i++) free(blocks[i]);
    return 1;
}

static int thread_works(void)
{
    thread_ident thread = spawn_thread(allocate_a_while, "child worker", NORMAL_PRIORITY, NULL);
    if (thread < 0 || resume_thread(thread) != 0) return 0;
    status_code value = 0;
    return wait_for_thread(thread, &value) == 0 && value == 7;
}

static int status_of(pid_t child)
{
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return status;
}

/* The exit handler of a child writes to the parent through a pipe, so the
 * table and its semaphore worked in the child. */
static void say_goodbye(void)
{
    char mark = 'x';
    if (report_fd >= 0) write(report_fd, &mark, 1);
}

static int child_work(int depth)
{
    int failures = 0;
    if (find_thread(NULL) != getpid()) failures |= identity_failed;
    if (!heap_works()) failures |= heap_failed;
    if (child_spawns && !thread_works()) failures |= thread_failed;
    char line[32];
    snprintf(line, sizeof line, "depth %d", depth);
    if (strcmp(line, depth ? "depth 1" : "depth 0") != 0) failures |= heap_failed;
    if (depth == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) exit(child_work(1));
        if (status_of(grandchild) != 0) failures |= fork_failed;
    }
    /* After the grandchild's fork, so each of them registers it once. */
    if (atexit(say_goodbye) != 0) failures |= handler_failed;
    return failures;
}

/* Forks a child that does the work and ends through exit; returns its exit
 * value (-1 for no report), and checks that its exit handlers ran. */
static int fork_and_check(void)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        report_fd = fds[1];
        exit(child_work(0));
    }
    close(fds[1]);
    int status = status_of(child);
    char marks[4];
    ssize_t got = read(fds[0], marks, sizeof marks);
    close(fds[0]);
    /* The child and its grandchild each wrote one mark. */
    if (got != 2 && status == 0) return handler_failed;
    return status < 0 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

static int32_t fork_from_thread(void *data)
{
    *(int *)data = fork_and_check();
    return 0;
}

int main(void)
{
    harness_group("fork from a team with one thread");
    CHECK_EQ(fork_and_check(), 0);

    harness_group("fork after another thread has ended");
    CHECK(thread_works());
    CHECK_EQ(fork_and_check(), 0);

    harness_group("fork from a spawned thread while the main thread waits for it");
    int result = -1;
    thread_ident forker = spawn_thread(fork_from_thread, "forker", NORMAL_PRIORITY, &result);
    CHECK(forker >= 0);
    resume_thread(forker);
    status_code ignored;
    wait_for_thread(forker, &ignored);
    CHECK_EQ(result, 0);

    harness_group("fork while another thread is running");
    keep_busy = 1;
    thread_ident busy = spawn_thread(allocate_until_told, "busy", NORMAL_PRIORITY, NULL);
    resume_thread(busy);
    child_spawns = 0;
    for (int round = 0; round < 5; round++) CHECK_EQ(fork_and_check(), 0);
    child_spawns = 1;
    keep_busy = 0;
    wait_for_thread(busy, &ignored);

    harness_group("fork alone again once every thread has ended");
    CHECK_EQ(fork_and_check(), 0);
    return harness_finish();
}
