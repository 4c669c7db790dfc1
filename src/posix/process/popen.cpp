// popen and pclose: a child team running the shell with one end of a pipe
// as its standard input or output.
#include <errno.h>
#include <status.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char shell[] = "/bin/sh";
// The child's status when the shell cannot be run.
constexpr int shell_not_run = 127;

[[noreturn]] void run_in_child(const char *command, bool reading, const int fds[2]) {
    if (reading) {
        fflush(stdout);
        close(1);
        if (dup(fds[1]) < 0) perror("dup of write side of pipe failed");
    } else {
        close(0);
        if (dup(fds[0]) < 0) perror("dup of read side of pipe failed");
    }
    close(fds[0]);
    close(fds[1]);
    char *arguments[] = {(char *)shell, (char *)"-c", (char *)command, nullptr};
    execvp(shell, arguments);
    _exit(shell_not_run);
}

}  // namespace

extern "C" {

FILE *popen(const char *command, const char *mode) {
    if (mode[0] != 'r' && mode[0] != 'w') return nullptr;
    bool reading = mode[0] == 'r';
    int fds[2];
    if (pipe(fds) < 0) return nullptr;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (child == 0) run_in_child(command, reading, fds);
    close(reading ? fds[1] : fds[0]);
    return fdopen(reading ? fds[0] : fds[1], mode);
}

// The status of whichever child the wait reports; -1 when no wait
// succeeds (errno tells why).
int pclose(FILE *stream) {
    fclose(stream);
    int status = 0;
    pid_t reported;
    do {
        reported = wait(&status);
    } while (reported < 0 && errno == ERR_INTERRUPTED);
    return reported < 0 ? -1 : status;
}

}  // extern "C"
