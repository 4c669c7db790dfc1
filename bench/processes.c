/* Teams and their plumbing: fork+exit+wait, fork+exec+wait of a small
 * program (this one, asked to end at once), popen of a small program (this
 * one, asked to print a line), pipe throughput between a parent and a
 * forked child, and setjmp/longjmp round trips. */
#include "timer.h"
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#define FORKS 300
#define EXECS 100
#define POPENS 40
/* 64 MiB is 67 108 864 bytes, so the child writes 1024 chunks of 65536. */
#define PIPE_BYTES (64L * 1024 * 1024)
#define PIPE_CHUNK 65536
#define JUMPS 2000000

static void fail(const char *what)
{
    /* _exit skips atexit handlers and stdio flushing, so a failing forked child does not flush
       buffers copied from the parent. */
    bench_write_text(2, what);
    bench_write_text(2, "\n");
    _exit(1);
}

static void wait_for_success(pid_t child)
{
    /* status starts at -1 so that a failed waitpid still fails; a negative pid from a failed fork
       fails here too. */
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0) fail("a child failed");
}

static void fork_exit_wait(void)
{
    double start = bench_now();
    for (int i = 0; i < FORKS; i++) {
        pid_t child = fork();
        /* The child ends at once, so the loop times only fork, exit and wait. */
        if (child == 0) _exit(0);
        wait_for_success(child);
    }
    bench_report("fork_exit_wait", bench_now() - start);
}

static void fork_exec_wait(const char *self)
{
    double start = bench_now();
    for (int i = 0; i < EXECS; i++) {
        pid_t child = fork();
        if (child == 0) {
            /* The child reruns this program with "exit", which main answers before any benchmark;
               _exit(1) is reached only if execv fails. */
            char *arguments[] = {(char *)self, "exit", NULL};
            execv(self, arguments);
            _exit(1);
        }
        wait_for_success(child);
    }
    bench_report("fork_exec_wait", bench_now() - start);
}

static void popen_program(const char *self)
{
    char command[1200];
    /* A path of at most 1000 bytes plus " print" and the NUL fits in the 1200-byte buffer. */
    if (strlen(self) > 1000) fail("program path too long");
    strcpy(command, self);
    strcat(command, " print");
    double start = bench_now();
    for (int i = 0; i < POPENS; i++) {
        FILE *stream = popen(command, "r");
        if (!stream) fail("popen failed");
        char line[64];
        if (!fgets(line, sizeof line, stream) || strcmp(line, "line\n") != 0) fail("popen read the wrong line");
        /* pclose returns the child's wait status, which is 0 only when the child exits with code
           0. */
        if (pclose(stream) != 0) fail("the popen child failed");
    }
    bench_report("popen_program", bench_now() - start);
}

static void pipe_throughput(void)
{
    /* The buffer is static, which keeps 64 KiB off the stack; after fork the parent and the child
       each have their own copy. */
    static char buffer[PIPE_CHUNK];
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    double start = bench_now();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        memset(buffer, 'p', sizeof buffer);
        for (long sent = 0; sent < PIPE_BYTES; sent += PIPE_CHUNK)
            if (write(fds[1], buffer, PIPE_CHUNK) != PIPE_CHUNK) _exit(1);
        _exit(0);
    }
    /* The parent must close its write end, or read would never return 0 after the child exits and
       the loop would not end. */
    close(fds[1]);
    long received = 0;
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) received += got;
    close(fds[0]);
    wait_for_success(child);
    if (received != PIPE_BYTES) fail("the pipe lost data");
    bench_report("pipe_64MiB", bench_now() - start);
}

static jmp_buf target;

static void __attribute__((noinline)) jump_back(int value) { longjmp(target, value); }

static void jump_round_trips(void)
{
    /* count is volatile so that its incremented value survives each longjmp back to setjmp. */
    volatile int count = 0;
    double start = bench_now();
    /* The first setjmp returns 0, and each later return gives the count just passed to jump_back.
       The return of JUMPS ends the loop after 2 000 000 jumps. */
    if (setjmp(target) < JUMPS) {
        count++;
        jump_back(count);
    }
    bench_sink += (unsigned long)count;
    bench_report("setjmp_longjmp", bench_now() - start);
}

int main(int argc, char **argv)
{
    /* These words are how the exec and popen children are answered. */
    if (argc > 1 && strcmp(argv[1], "exit") == 0) return 0;
    if (argc > 1 && strcmp(argv[1], "print") == 0) {
        bench_write_text(1, "line\n");
        return 0;
    }
    /* argv[0] is reused as the program path for execv and for the popen command. */
    if (argv[0][0] != '/') fail("run me by my full path");
    jump_round_trips();
    fork_exit_wait();
    fork_exec_wait(argv[0]);
    popen_program(argv[0]);
    pipe_throughput();
    return 0;
}
