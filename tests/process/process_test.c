/* Process control with real child teams: fork (with another thread busy in
 * the heap, and the fork handlers), every wait status, the exec family and
 * its PATH search, pipes, popen, pclose and system. */
#include "harness.h"
#include <errno.h>
#include <fcntl.h>
#include <native.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

/* Waits for `child` and returns its status word (-1 if the wait failed). */
static int status_of(pid_t child)
{
    int status = -1;
    if (waitpid(child, &status, 0) != child) return -1;
    return status;
}

static void wait_statuses(void)
{
    harness_group("waitpid: exit values, ending signals, stops, kills");
    static const struct { int exit_value; int signal; int expected; } cases[] = {
        {0, 0, 0}, {7, 0, 7}, {255, 0, 255}, {256 + 3, 0, 3},
        {0, SIGTERM, SIGTERM << 8}, {0, SIGHUP, SIGHUP << 8}, {0, SIGUSR1, SIGUSR1 << 8}, {0, SIGKILL, 0x900},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        pid_t child = fork();
        if (child == 0) {
            if (cases[i].signal) kill(getpid(), cases[i].signal);
            _exit(cases[i].exit_value);
        }
        CHECK(child > 0);
        int status = status_of(child);
        CHECK_EQ(status, cases[i].expected);
    }

    harness_group("waitpid: a stopped child, no hang, no child");
    pid_t child = fork();
    if (child == 0) {
        kill(getpid(), SIGSTOP);
        _exit(9);
    }
    int status = -1;
    CHECK_EQ(waitpid(child, &status, WUNTRACED), child);
    CHECK_EQ(status, SIGSTOP << 16);
    CHECK(WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP);
    errno = 0;
    CHECK_EQ(waitpid(-1, &status, WNOHANG), 0);
    CHECK_EQ(errno, ERR_WOULD_BLOCK);
    CHECK_EQ(kill(child, SIGCONT), 0);
    CHECK_EQ(status_of(child), 9);
    errno = 0;
    CHECK_EQ(wait(&status), -1);
    CHECK_EQ(errno, ERR_POSIX_CHILD);
    CHECK_EQ(waitpid(-1, NULL, WNOHANG), -1);

    harness_group("kill_team ends a child team");
    child = fork();
    if (child == 0) {
        for (;;) snooze(1000000);
    }
    CHECK_EQ(kill_team(child), 0);
    CHECK_EQ(status_of(child), 0x900);
}

static volatile int keep_allocating = 1;

static int32_t allocate_forever(void *data)
{
    (void)data;
    while (keep_allocating) {
        void *blocks[16];
        for (int i = 0; i < 16; i++) blocks[i] = malloc(16 + i * 40);
        for (int i = 0; i < 16; i++) free(blocks[i]);
    }
    return 0;
}

/* In a child: allocates a good deal and uses the exit-handler table. */
static int child_allocates(void)
{
    char *blocks[200];
    for (int i = 0; i < 200; i++) {
        blocks[i] = malloc(24 + i * 8);
        if (!blocks[i]) return 1;
        memset(blocks[i], i, 24 + i * 8);
    }
    for (int i = 0; i < 200; i++) free(blocks[i]);
    return 0;
}

static void fork_with_a_busy_heap(void)
{
    harness_group("fork while another thread works the heap: the child allocates");
    thread_ident worker = spawn_thread(allocate_forever, "allocator", NORMAL_PRIORITY, NULL);
    resume_thread(worker);
    snooze(10000);
    int failures = 0;
    for (int round = 0; round < 20; round++) {
        pid_t child = fork();
        if (child == 0) _exit(child_allocates());
        if (child < 0 || status_of(child) != 0) failures++;
    }
    CHECK_EQ(failures, 0);
    keep_allocating = 0;
    status_code ignored;
    wait_for_thread(worker, &ignored);
}

static void areas_after_fork(void)
{
    harness_group("a forked child's areas are copies; a pair shared by clones is copied as a pair");
    void *address = NULL, *clone_address = NULL;
    area_ident area = create_area("fork test area", &address, 0 /* anywhere */, 4096, 0, 3 /* read, write */);
    CHECK(area >= 0);
    if (area < 0) return;
    area_ident clone = clone_area("fork test clone", &clone_address, 0, 3, area);
    CHECK(clone >= 0);
    strcpy((char *)address, "parent");
    pid_t child = fork();
    if (child == 0) {
        int saw_parent = strcmp((char *)clone_address, "parent") == 0;
        strcpy((char *)address, "child");
        int still_one_pair = strcmp((char *)clone_address, "child") == 0;
        _exit(saw_parent && still_one_pair ? 0 : 1);
    }
    CHECK_EQ(status_of(child), 0);
    CHECK_TEXT((char *)address, "parent");
    strcpy((char *)address, "shared");
    CHECK_TEXT((char *)clone_address, "shared"); /* the parent's pair still shares */
    delete_area(clone);
    delete_area(area);
}

static volatile int32_t signalled_thread;
static int report_fd;

static void report_receiver(int number)
{
    (void)number;
    signalled_thread = find_thread(NULL);
}

static int32_t wait_in_semaphore(void *data)
{
    sem_ident sem = create_sem(0, "never");
    thread_ident self = find_thread(NULL);
    write(report_fd, &self, sizeof self);
    /* Blocked in the semaphore when the signal comes, almost always; a
     * signal that comes earlier ends the loop all the same. */
    while (!signalled_thread) acquire_sem_etc(sem, 1, CAN_INTERRUPT | RELATIVE_TIMEOUT, 200000);
    (void)data;
    return 0;
}

static void signal_to_a_thread_of_another_team(void)
{
    harness_group("send_signal reaches a given thread of another team");
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        report_fd = fds[1];
        signal(SIGUSR2, report_receiver);
        thread_ident waiter = spawn_thread(wait_in_semaphore, "waiter", NORMAL_PRIORITY, NULL);
        resume_thread(waiter);
        status_code ignored;
        wait_for_thread(waiter, &ignored);
        _exit(signalled_thread == waiter ? 0 : 1);
    }
    thread_ident waiter = -1;
    CHECK_EQ(read(fds[0], &waiter, sizeof waiter), (int)sizeof waiter);
    CHECK(waiter != child);
    CHECK_EQ(send_signal(waiter, SIGUSR2), 0);
    CHECK_EQ(status_of(child), 0);
    close(fds[0]);
    close(fds[1]);
}

static int handler_order[70];
static int handlers_run;

#define HANDLER(n) static void handler_##n(void) { handler_order[handlers_run++] = n; }
HANDLER(1)
HANDLER(2)
HANDLER(3)

static void fork_handlers(void)
{
    harness_group("fork handlers run in the child in registration order; 64 at most");
    CHECK_EQ(atfork(handler_1), 0);
    CHECK_EQ(atfork(handler_2), 0);
    CHECK_EQ(atfork(handler_3), 0);
    pid_t child = fork();
    if (child == 0) {
        int in_order = handlers_run == 3 && handler_order[0] == 1 && handler_order[1] == 2 && handler_order[2] == 3;
        _exit(in_order ? 0 : 1);
    }
    CHECK_EQ(status_of(child), 0);
    CHECK_EQ(handlers_run, 0); /* not in the parent */
    for (int i = 3; i < 64; i++) CHECK_EQ(atfork(handler_1), 0);
    CHECK_EQ(atfork(handler_1), (int)0x80000000);
}

/* A team that load_image made and nobody started yet is the parent's to
 * start: a child forked meanwhile cannot start it, and the parent still can
 * after the child has ended. */
static void fork_beside_a_waiting_team(void)
{
    harness_group("a team waiting to be started is not a forked child's");
    const char *arguments[] = {PROCESS_CHILD, "exit", "7", NULL};
    thread_ident team = load_image(3, arguments, (const char **)environ);
    CHECK(team > 0);
    if (team <= 0) return;
    pid_t child = fork();
    if (child == 0) _exit(resume_thread(team) < 0 ? 0 : 1);
    CHECK_EQ(status_of(child), 0);
    status_code value = -1;
    CHECK_EQ(wait_for_thread(team, &value), 0);
    CHECK_EQ(value, 7);
}

/* Runs fn in a child team and gives back its status word. */
static int in_child(void (*fn)(void))
{
    pid_t child = fork();
    if (child == 0) {
        fn();
        _exit(200);
    }
    return status_of(child);
}

static void exec_with_vector(void)
{
    char *arguments[] = {"anything", "exit", "42", NULL};
    execv(PROCESS_CHILD, arguments);
}

static void exec_constant_vector(void)
{
    /* A vector in read-only data: exec must not store into it. */
    static char *const arguments[] = {"constant", "exit", "48", NULL};
    execv(PROCESS_CHILD, arguments);
}

static void exec_long_vector(void)
{
    /* More entries than an exec copies on its stack. */
    static char *arguments[301];
    arguments[0] = "long";
    arguments[1] = "arguments";
    for (int i = 2; i < 300; i++) arguments[i] = "x";
    int fd = open("/dev/null", O_WRONLY);
    dup2(fd, 1);
    close(fd);
    execv(PROCESS_CHILD, arguments);
}

static void exec_with_list(void)
{
    execl(PROCESS_CHILD, "x", "exit", "43", NULL);
}

static void exec_with_environment(void)
{
    char *environment[] = {"PROCESS_MARK=marked", NULL};
    char path[] = PROCESS_CHILD;
    int fd = open("process_test.out", O_CREAT | O_TRUNC | O_WRONLY, 0644);
    dup2(fd, 1);
    close(fd);
    execle(path, "x", "arguments", "two", NULL, environment);
}

static void exec_after_the_null(void)
{
    /* exect's environment starts right after the vector's null. */
    char *block[] = {"x", "arguments", NULL, "PROCESS_MARK=after", NULL};
    int fd = open("process_test.out", O_CREAT | O_TRUNC | O_WRONLY, 0644);
    dup2(fd, 1);
    close(fd);
    exect(PROCESS_CHILD, block);
}

static void search_path_with_empty_element(void)
{
    /* "" is the current directory; the over-long element is skipped. */
    static char long_path[3000];
    memset(long_path, 'a', 2000);
    strcpy(long_path + 2000, ":/nonexistent::/bin");
    chdir(PROCESS_CHILD_FOLDER);
    static char setting[3100];
    strcpy(setting, "PATH=");
    strcat(setting, long_path);
    putenv(setting);
    execlp("process_child", "x", "exit", "44", NULL);
}

static void search_default_path(void)
{
    chdir(PROCESS_CHILD_FOLDER);
    putenv("PATH=");
    char *arguments[] = {"x", "exit", "45", NULL};
    execvp("process_child", arguments);
}

static void search_skipped_for_a_name_with_a_slash(void)
{
    /* A relative name with a slash is the file itself, whatever PATH holds. */
    chdir(PROCESS_CHILD_FOLDER);
    putenv("PATH=/nonexistent:/bin");
    char *arguments[] = {"x", "exit", "48", NULL};
    execvp("./process_child", arguments);
}

static void search_fails(void)
{
    putenv("PATH=/nonexistent:/also-not-there");
    char *arguments[] = {"x", "exit", "46", NULL};
    errno = 0;
    int result = execvp("process_child", arguments);
    _exit(result == -1 && errno == ERR_ENTRY_NOT_FOUND ? 46 : 1);
}

/* Seeded random PATH texts (separators, slashes, empty and over-long
 * elements) never find a missing program and never overrun the search's
 * buffer. */
static void search_random_paths(void)
{
    static char setting[4200];
    uint32_t seed = 12345;
    int wrong = 0;
    for (int round = 0; round < 60; round++) {
        strcpy(setting, "PATH=");
        size_t length = 5;
        seed = seed * 1103515245u + 12345u;
        size_t wanted = (seed >> 8) % 4000;
        while (length < 5 + wanted) {
            seed = seed * 1103515245u + 12345u;
            uint32_t pick = (seed >> 16) % 20;
            setting[length++] = pick < 3 ? ':' : pick < 6 ? '/' : (char)('a' + pick);
        }
        setting[length] = 0;
        putenv(setting);
        char *arguments[] = {"x", NULL};
        errno = 0;
        if (execvp("no-such-program-here", arguments) != -1 || errno != ERR_ENTRY_NOT_FOUND) wrong++;
    }
    _exit(wrong == 0 ? 47 : 1);
}

static char output[256];

static const char *read_output(void)
{
    FILE *file = fopen("process_test.out", "r");
    output[0] = 0;
    if (file) {
        size_t got = fread(output, 1, sizeof output - 1, file);
        output[got] = 0;
        fclose(file);
    }
    remove("process_test.out");
    return output;
}

static void exec_reading_the_clock(void)
{
    /* The caller's own factor entry is replaced by the kernel's. */
    char *environment[] = {"PROCESS_MARK=clock", "TESSERA_TSC_FACTOR=12", NULL};
    int fd = open("process_test.out", O_CREAT | O_TRUNC | O_WRONLY, 0644);
    dup2(fd, 1);
    close(fd);
    execle(PROCESS_CHILD, "x", "clock", NULL, environment);
}

/* A started program reads the same clock as the team that started it (the
 * kernel hands its time-stamp factor down), and its environment is the one
 * it was given. */
static void started_programs_share_the_clock(void)
{
    harness_group("a started program reads the same clock");
    long long before = system_time();
    CHECK_EQ(in_child(exec_reading_the_clock), 0);
    long long after = system_time();
    const char *text = read_output();
    char *rest = NULL;
    long long child_time = strtoll(text, &rest, 10);
    CHECK(child_time >= before && child_time <= after);
    CHECK_TEXT(rest, " PROCESS_MARK=clock\n");
}

static void exec_family(void)
{
    harness_group("the exec family runs real programs");
    CHECK_EQ(in_child(exec_with_vector), 42);
    CHECK_EQ(in_child(exec_with_list), 43);
    CHECK_EQ(in_child(exec_with_environment), 3);
    CHECK_TEXT(read_output(), "[" PROCESS_CHILD "][arguments][two]{marked}\n");
    CHECK_EQ(in_child(exec_after_the_null), 2);
    CHECK_TEXT(read_output(), "[" PROCESS_CHILD "][arguments]{after}\n");

    harness_group("PATH search");
    CHECK_EQ(in_child(search_path_with_empty_element), 44);
    CHECK_EQ(in_child(search_default_path), 45);
    CHECK_EQ(in_child(search_fails), 46);
    CHECK_EQ(in_child(search_skipped_for_a_name_with_a_slash), 48);
    CHECK_EQ(in_child(search_random_paths), 47);

    harness_group("the caller's vector is left as it was: constant vectors, long vectors, failed execs");
    CHECK_EQ(in_child(exec_constant_vector), 48);
    CHECK_EQ(in_child(exec_long_vector), 300 & 0xff); /* the exit value is argc, cut to 8 bits */
    /* A shell tries each folder of PATH with the path built in one buffer
       from the vector's first entry; a failed exec must not point that entry
       at the buffer. */
    char *arguments[] = {"first", "exit", "1", NULL};
    char candidate[64];
    strcpy(candidate, "/nonexistent/program");
    errno = 0;
    CHECK_EQ(execve(candidate, arguments, NULL), -1);
    CHECK_EQ(errno, ERR_ENTRY_NOT_FOUND);
    CHECK_TEXT(arguments[0], "first");
    CHECK_TEXT(arguments[1], "exit");
    CHECK(arguments[3] == NULL);
    static const struct { int result; int code; } refusals[] = {{0, ERR_BAD_ADDRESS}, {1, ERR_ENTRY_NOT_FOUND}, {2, ERR_BAD_ADDRESS}};
    for (size_t i = 0; i < COUNT_OF(refusals); i++) {
        errno = 0;
        int result = refusals[i].result == 0 ? execve(PROCESS_CHILD, NULL, NULL)
                   : refusals[i].result == 1 ? execvp("", arguments)
                                             : pipe(NULL);
        CHECK_EQ(result, -1);
        CHECK_EQ(errno, refusals[i].code);
    }
}

static void pipes(void)
{
    harness_group("pipe: a reader and a writer of one node; two pipes are two nodes");
    int first[2], second[2];
    CHECK_EQ(pipe(first), 0);
    CHECK_EQ(pipe(second), 0);
    CHECK_EQ(write(first[1], "one", 3), 3);
    CHECK_EQ(write(second[1], "two", 3), 3);
    char buffer[8] = {0};
    CHECK_EQ(read(second[0], buffer, sizeof buffer), 3);
    CHECK_TEXT(buffer, "two");
    memset(buffer, 0, sizeof buffer);
    CHECK_EQ(read(first[0], buffer, sizeof buffer), 3);
    CHECK_TEXT(buffer, "one");
    close(first[1]);
    CHECK_EQ(read(first[0], buffer, sizeof buffer), 0); /* the writer is gone: end of data */
    close(first[0]);
    close(second[0]);
    close(second[1]);

    harness_group("a pipe between a parent and a forked child");
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        write(fds[1], "from the child", 14);
        _exit(0);
    }
    close(fds[1]);
    memset(output, 0, sizeof output);
    size_t total = 0;
    ssize_t got;
    while ((got = read(fds[0], output + total, sizeof output - 1 - total)) > 0) total += (size_t)got;
    close(fds[0]);
    CHECK_TEXT(output, "from the child");
    CHECK_EQ(status_of(child), 0);
}

static void popen_and_system(void)
{
    harness_group("popen reads a command's output and writes its input");
    FILE *stream = popen(PROCESS_CHILD " print hello", "r");
    CHECK(stream != NULL);
    if (stream) {
        char line[64] = {0};
        CHECK(fgets(line, sizeof line, stream) != NULL);
        CHECK_TEXT(line, "hello\n");
        CHECK_EQ(pclose(stream), 0);
    }
    stream = popen(PROCESS_CHILD " upper > process_test.out", "w");
    CHECK(stream != NULL);
    if (stream) {
        fputs("quiet words\n", stream);
        CHECK_EQ(pclose(stream), 0);
        CHECK_TEXT(read_output(), "QUIET WORDS\n");
    }
    stream = popen(PROCESS_CHILD " exit 5", "r");
    CHECK(stream != NULL);
    if (stream) CHECK_EQ(pclose(stream), 5);
    CHECK(popen("true", "x") == NULL);
    CHECK(popen("true", "a") == NULL);

    harness_group("system runs the shell as a new team");
    CHECK_EQ(system(NULL), 0);
    CHECK_EQ(system(""), 0);
    CHECK_EQ(system("exit 3"), 3);
    CHECK_EQ(system(PROCESS_CHILD " exit 6"), 6);
    CHECK_EQ(system(PROCESS_CHILD " print via-system > process_test.out"), 0);
    CHECK_TEXT(read_output(), "via-system\n");
}

static void team_information(void)
{
    harness_group("team information as the host reports it");
    team_info info;
    memset(&info, 0x55, sizeof info);
    CHECK_EQ(_get_team_info(0, &info, sizeof info), 0);
    CHECK_EQ(info.team, getpid());
    CHECK_EQ(info.thread_count, 1);
    CHECK(info.argc >= 1);
    CHECK(memchr(info.args, 0, sizeof info.args) != NULL);
    CHECK(info.user_time >= 0 && info.kernel_time >= 0);
    CHECK_EQ(_get_team_info(getpid(), &info, sizeof info - 1), ERR_BAD_VALUE);
    CHECK_EQ(_get_team_info(-5, &info, sizeof info), ERR_BAD_TEAM_ID);

    /* A child team appears when listing every team. */
    pid_t child = fork();
    if (child == 0) {
        snooze(3000000);
        _exit(0);
    }
    int32_t cookie = 0, seen_self = 0, seen_child = 0, teams = 0;
    while (_get_next_team_info(&cookie, &info, sizeof info) == 0 && teams < 100000) {
        teams++;
        seen_self |= info.team == getpid();
        seen_child |= info.team == child;
    }
    CHECK(seen_self);
    CHECK(seen_child);
    CHECK_EQ(_get_team_info(child, &info, sizeof info), 0);
    CHECK_EQ(info.team, child);
    kill_team(child);
    status_of(child);
}


/* A thread waits inside fgetc on an empty pipe stream, holding the stream's
 * lock; the child of a fork has no such thread and must find the lock free:
 * it puts a pipe of its own under the stream's descriptor, feeds it, and
 * reads the byte through the same stream. */
static FILE *held_stream;

static int32_t read_one(void *argument)
{
    (void)argument;
    return fgetc(held_stream);
}

static void fork_while_a_stream_is_held(void)
{
    harness_group("fork while another thread holds a stream: the child uses it");
    int ends[2], own[2];
    CHECK_EQ(pipe(ends), 0);
    CHECK_EQ(pipe(own), 0);
    held_stream = fdopen(ends[0], "r");
    CHECK(held_stream != NULL);
    if (!held_stream) return;
    thread_ident reader = spawn_thread(read_one, "stream holder", NORMAL_PRIORITY, NULL);
    resume_thread(reader);
    snooze(200000); /* the reader is waiting in the kernel by now */
    pid_t child = fork();
    if (child == 0) {
        dup2(own[0], ends[0]);
        write(own[1], "c", 1);
        _exit(fgetc(held_stream) == 'c' ? 0 : 1);
    }
    /* A lock still held would hang the child: it gets ten seconds. */
    int status = -1;
    for (int tries = 0; tries < 1000 && waitpid(child, &status, WNOHANG) == 0; tries++) snooze(10000);
    if (status == -1) {
        kill(child, SIGKILL);
        status_of(child);
    }
    CHECK_EQ(status, 0);
    write(ends[1], "p", 1);
    status_code byte = 0;
    wait_for_thread(reader, &byte);
    CHECK_EQ(byte, 'p');
    fclose(held_stream);
    close(ends[1]);
    close(own[0]);
    close(own[1]);
}

/* A child that joins the process group `group` (0: its own) and waits. */
static pid_t child_in_group(pid_t group)
{
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, group);
        for (;;) pause();
    }
    setpgid(child, group == 0 ? child : group); /* no race with the child's own call */
    return child;
}

static void process_groups(void)
{
    harness_group("signals to a process group: 0 is the caller's group, minus a group's id that group");
    pid_t leader = child_in_group(0);
    pid_t member = child_in_group(leader);
    CHECK_EQ(getpgrp() != leader, 1);
    CHECK_EQ(kill(-leader, SIGTERM), 0);
    int status = status_of(leader);
    CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    status = status_of(member);
    CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    CHECK_EQ(kill(0, 0), 0);
    CHECK_EQ(kill(-leader, SIGTERM), -1); /* the group is gone */
    errno = 0;
    CHECK_EQ(kill(-1, SIGTERM), -1);      /* every team there is: refused */
    CHECK_EQ(errno, EINVAL);

    harness_group("the terminal's foreground group: refused on a descriptor that is not a terminal");
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    CHECK(tcgetpgrp(fds[0]) < 0);
    CHECK(tcsetpgrp(fds[0], getpgrp()) < 0);
    close(fds[0]);
    close(fds[1]);
}

int main(void)
{
    team_information();
    wait_statuses();
    fork_with_a_busy_heap();
    fork_while_a_stream_is_held();
    areas_after_fork();
    fork_beside_a_waiting_team();
    signal_to_a_thread_of_another_team();
    fork_handlers();
    exec_family();
    started_programs_share_the_clock();
    pipes();
    process_groups();
    popen_and_system();
    return harness_finish();
}
